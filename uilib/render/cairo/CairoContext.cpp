// The CRenderContext members that hold Cairo objects: an image surface over
// the context's pixels and a drawing context on it.
#include "uilib/render/cairo/CairoContext.h"

namespace UiLib {

void CRenderContext::ImplDeleter::operator()(Impl* impl) const { delete impl; }

void CRenderContext::Init() {
    m_impl.reset(new Impl);
    if (!m_pixels || m_width <= 0 || m_height <= 0) return;
    m_impl->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels), CAIRO_FORMAT_ARGB32,
                                                          m_width, m_height, m_stride);
    if (cairo_surface_status(m_impl->surface) != CAIRO_STATUS_SUCCESS) return;
    m_impl->cr = cairo_create(m_impl->surface);
}

bool CRenderContext::Ok() const { return m_impl && m_impl->cr && cairo_status(m_impl->cr) == CAIRO_STATUS_SUCCESS; }

void CRenderContext::Flush() const {
    if (m_impl->surface) cairo_surface_flush(m_impl->surface);
}

void CRenderContext::MarkDirty() {
    if (m_impl->surface) cairo_surface_mark_dirty(m_impl->surface);
}

}  // namespace UiLib
