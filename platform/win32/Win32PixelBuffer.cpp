#include "platform/win32/Win32PixelBuffer.h"

namespace platform::win32 {

Win32PixelBuffer::Win32PixelBuffer(int width, int height) {
    void* bits = nullptr;
    bitmap_ = MakeDibSection(width, height, &bits);
    if (!bits) return;
    dc_.reset(CreateCompatibleDC(nullptr));
    if (!dc_) return;
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    // A new DIB section is zeroed already.
    Adopt(static_cast<uint32_t*>(bits), width, height, width * 4);
}

Win32PixelBuffer::~Win32PixelBuffer() {
    // The bitmap leaves the context before either is deleted.
    if (dc_ && previous_) SelectObject(dc_.get(), previous_);
}

}  // namespace platform::win32
