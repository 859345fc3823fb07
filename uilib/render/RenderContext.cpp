#include "uilib/render/RenderContext.h"

#include "uilib/render/RenderContextImpl.h"

namespace UiLib {

CRenderContext::CRenderContext(uint32_t* pixels, int width, int height, int strideBytes)
    : m_pixels(pixels), m_width(width), m_height(height), m_stride(strideBytes) {
    Init();
}

CRenderContext::CRenderContext(int width, int height) : m_width(width), m_height(height) {
    if (width > 0 && height > 0) {
        m_stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        m_owned.reset(new (std::nothrow) uint32_t[static_cast<size_t>(m_stride / 4) * static_cast<size_t>(height)]());
        m_pixels = m_owned.get();
    }
    Init();
}

CRenderContext::~CRenderContext() = default;

void CRenderContext::Init() {
    m_impl = std::make_unique<Impl>();
    if (!m_pixels || m_width <= 0 || m_height <= 0) return;
    m_impl->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels), CAIRO_FORMAT_ARGB32,
                                                          m_width, m_height, m_stride);
    if (cairo_surface_status(m_impl->surface) != CAIRO_STATUS_SUCCESS) return;
    m_impl->cr = cairo_create(m_impl->surface);
}

bool CRenderContext::Ok() const { return m_impl && m_impl->cr && cairo_status(m_impl->cr) == CAIRO_STATUS_SUCCESS; }

uint32_t CRenderContext::GetPixel(int x, int y) const {
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    if (m_impl->surface) cairo_surface_flush(m_impl->surface);
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_stride / 4) + static_cast<size_t>(x)];
}

void CRenderContext::Flush() {
    if (m_impl->surface) cairo_surface_flush(m_impl->surface);
}

void CRenderContext::MarkDirty() {
    if (m_impl->surface) cairo_surface_mark_dirty(m_impl->surface);
}

}  // namespace UiLib
