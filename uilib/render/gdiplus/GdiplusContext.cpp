// The CRenderContext members that hold GDI+ objects.
#include "uilib/render/gdiplus/GdiplusContext.h"

#include "uilib/render/gdiplus/GdiplusSession.h"

namespace UiLib {

void CRenderContext::ImplDeleter::operator()(Impl* impl) const { delete impl; }

void CRenderContext::Init() {
    m_impl.reset(new Impl);
    if (!m_pixels || m_width <= 0 || m_height <= 0 || m_stride < m_width * 4 || !GdiplusReady()) return;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(m_width, m_height, m_stride, PixelFormat32bppPARGB,
                                                    reinterpret_cast<BYTE*>(m_pixels));
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return;
    auto graphics = std::make_unique<Gdiplus::Graphics>(bitmap.get());
    if (graphics->GetLastStatus() != Gdiplus::Ok) return;
    // Pixel centres at half coordinates, as in the Cairo back-end, so that
    // the same rectangles cover the same pixels; grey anti-aliasing for
    // shapes and text alike, since the pixels carry their own alpha.
    graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    m_impl->bitmap = std::move(bitmap);
    m_impl->graphics = std::move(graphics);
}

bool CRenderContext::Ok() const { return m_impl && m_impl->graphics; }

void CRenderContext::Flush() const {
    if (m_impl && m_impl->graphics) m_impl->graphics->Flush(Gdiplus::FlushIntentionSync);
}

void CRenderContext::MarkDirty() {
    // GDI+ reads a bitmap made over outside memory in place each time it
    // draws: it holds no copy to refresh.
}

}  // namespace UiLib
