#pragma once
// The X11 back buffer: its pixels are an XImage's, in MIT-SHM shared memory
// when the server offers it so that presenting costs no copy through the
// socket.
#include "platform/Geometry.h"
#include "platform/PixelBuffer.h"

namespace platform {

struct XConnection;

class X11PixelBuffer : public PixelBuffer {
public:
    // argb: a depth-32 image for a window with the ARGB visual.
    X11PixelBuffer(XConnection& conn, bool argb, int width, int height);
    ~X11PixelBuffer() override;

    bool UsesShm() const { return shmId_ >= 0; }

    enum class Alpha { Blended, Ignored };
    // Puts that part of the buffer at the same place in the drawable and
    // waits until the server has read it, so drawing may go on at once.
    // Alpha::Ignored is for a screen that shows no alpha (no compositor):
    // partly covered pixels go out in their own colour at full strength
    // instead of premultiplied towards black; the buffer keeps its pixels.
    void Put(unsigned long drawable, void* gc, const Rect& rect, Alpha alpha = Alpha::Blended);

private:
    XConnection& conn_;
    void* image_ = nullptr;  // XImage*
    void* shmInfo_ = nullptr;  // XShmSegmentInfo*
    int shmId_ = -1;
};

}  // namespace platform
