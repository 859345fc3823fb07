#pragma once
// A window's client-sized back buffer: 32-bit pixels in Cairo's ARGB32
// layout (premultiplied B,G,R,A bytes). This one holds its pixels in plain
// memory; a back-end that presents from memory of its own (X11 shared
// memory) derives and hands its pixels over with Adopt().
#include <cstdint>
#include <memory>

namespace platform {

class PixelBuffer {
public:
    // Zeroed pixels; not Ok() for an empty size or when memory runs out.
    PixelBuffer(int width, int height);
    virtual ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    bool Ok() const { return data_ != nullptr; }
    uint32_t* Data() const { return data_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes per row.
    int Stride() const { return stride_; }

protected:
    PixelBuffer() = default;
    // Pixels owned by the derived buffer.
    void Adopt(uint32_t* data, int width, int height, int stride);

private:
    std::unique_ptr<uint32_t[]> owned_;
    uint32_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace platform
