/*
 * Holds the constructors and pixel access that do not touch the back-end's objects; each
 * constructor sets the members and then calls the back-end's Init.
 */
#include "uilib/render/RenderContext.h"

#include <new>

namespace UiLib {

CRenderContext::CRenderContext(uint32_t* pixels, int width, int height, int strideBytes)
    : m_pixels(pixels), m_width(width), m_height(height), m_stride(strideBytes) {
    Init();
}

CRenderContext::CRenderContext(int width, int height) : m_width(width), m_height(height) {
    // A width or height of 0 or less leaves no buffer and a null pixel pointer; a failed nothrow
    // allocation also leaves it null.
    if (width > 0 && height > 0) {
        // Rows of whole words with no padding, which every back-end takes.
        m_stride = width * 4;
        m_owned.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]());
        m_pixels = m_owned.get();
    }
    Init();
}

CRenderContext::~CRenderContext() = default;

uint32_t CRenderContext::GetPixel(int x, int y) const {
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    Flush();
    // Flushes first so drawing still pending reaches memory. The row index uses the stride in
    // words: a stride of 400 bytes gives 100 pixels per row.
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_stride / 4) + static_cast<size_t>(x)];
}

}  // namespace UiLib
