#pragma once
// A window's back buffer on Windows: a DIB section selected into a memory
// device context, so that the pixels the framework paints go unchanged to
// UpdateLayeredWindow (premultiplied B,G,R,A, the layout PixelBuffer
// promises) or by BitBlt to a plain window.
#include "platform/win32/GdiHandles.h"

#include "platform/PixelBuffer.h"

namespace platform::win32 {

class Win32PixelBuffer : public PixelBuffer {
public:
    // Zeroed pixels; not Ok() for an empty size or when GDI refuses.
    Win32PixelBuffer(int width, int height);
    ~Win32PixelBuffer() override;

    // The memory device context the pixels are selected into.
    HDC Dc() const { return dc_.get(); }

private:
    OwnedBitmap bitmap_;
    OwnedMemoryDc dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace platform::win32
