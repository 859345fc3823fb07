#pragma once
// TClipScope: narrows a device context's clip for the life of the object;
// the previous clip comes back on destruction. Scopes nest like blocks.
#include "uilib/base/UiTypes.h"
#include "uilib/render/RenderContext.h"

namespace UiLib {

class TClipScope {
public:
    // The current clip intersected with `rc`.
    TClipScope(HDC hdc, const RECT& rc);
    // Also intersected with a rounded rectangle over `rcItem` (right and
    // bottom extended by 1) with that corner ellipse.
    TClipScope(HDC hdc, const RECT& rc, const RECT& rcItem, int ellipseW, int ellipseH);
    ~TClipScope();
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    HDC m_hdc;
};

}  // namespace UiLib
