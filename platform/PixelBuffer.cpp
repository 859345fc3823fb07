/*
 * Allocates a zero-filled width-by-height pixel block that the buffer owns and records its
 * geometry through Adopt, the same path derived buffers use for memory of their own.
 */
#include "platform/PixelBuffer.h"

#include <new>

namespace platform {

PixelBuffer::PixelBuffer(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    owned_.reset(new (std::nothrow) uint32_t[count]());
    // Rows are packed with no padding, so the stride is four bytes per pixel; a failed allocation
    // leaves the buffer empty and not Ok().
    if (owned_) Adopt(owned_.get(), width, height, width * 4);
}

PixelBuffer::~PixelBuffer() = default;

void PixelBuffer::Adopt(uint32_t* data, int width, int height, int stride) {
    data_ = data;
    width_ = width;
    height_ = height;
    stride_ = stride;
}

}  // namespace platform
