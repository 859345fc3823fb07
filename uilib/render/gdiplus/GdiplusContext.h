#pragma once
// Private to uilib/render: the GDI+ objects behind a CRenderContext, a
// bitmap over the context's own pixels (premultiplied B,G,R,A is GDI+'s
// 32bppPARGB) and a Graphics on it.
#include <memory>
#include <vector>

#include "uilib/render/RenderContext.h"
#include "uilib/render/gdiplus/GdiplusApi.h"

namespace UiLib {

struct CRenderContext::Impl {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    // Declared after the bitmap it draws on, so that it goes first.
    std::unique_ptr<Gdiplus::Graphics> graphics;
    // The states saved by the clip scopes open on this context, innermost last.
    std::vector<Gdiplus::GraphicsState> clipStates;
};

// The Graphics of a device context; null for a null or broken one.
inline Gdiplus::Graphics* GraphicsOf(HDC hdc) { return hdc && hdc->GetImpl() ? hdc->GetImpl()->graphics.get() : nullptr; }

}  // namespace UiLib
