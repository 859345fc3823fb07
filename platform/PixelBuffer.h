#pragma once
// A window's client-sized back buffer: 32-bit pixels in Cairo's ARGB32
// layout (premultiplied B,G,R,A bytes), held in MIT-SHM shared memory when
// the server offers it so that presenting costs no copy through the socket.
#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

struct XConnection;

class PixelBuffer {
public:
    // argb: a depth-32 image for a window with the ARGB visual.
    PixelBuffer(XConnection& conn, bool argb, int width, int height);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    bool Ok() const { return data_ != nullptr; }
    uint32_t* Data() const { return data_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes per row.
    int Stride() const { return stride_; }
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
    uint32_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace platform
