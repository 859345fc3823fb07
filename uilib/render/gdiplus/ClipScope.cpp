/*
 * Narrows a GDI+ Graphics' clip for the lifetime of a TClipScope. The constructor pushes the saved
 * state onto the context's clipStates before intersecting, and the destructor restores and pops
 * the last one, so scopes must close in reverse order; the rounded constructor adds its region
 * within the same saved state.
 */
#include "uilib/render/ClipScope.h"

#include "uilib/render/gdiplus/GdiplusContext.h"
#include "uilib/render/gdiplus/GdiplusPaths.h"

namespace UiLib {

TClipScope::TClipScope(HDC hdc, const RECT& rc) : m_hdc(hdc) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!g) return;
    hdc->GetImpl()->clipStates.push_back(g->Save());
    // The new clip is the old clip intersected with rc, so nested scopes only ever narrow.
    g->IntersectClip(Gdiplus::Rect(rc.left, rc.top, rc.Width(), rc.Height()));
}

TClipScope::TClipScope(HDC hdc, const RECT& rc, const RECT& rcItem, int ellipseW, int ellipseH) : TClipScope(hdc, rc) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!g) return;
    // A region has hard edges: no partly covered pixels at the corners.
    Gdiplus::GraphicsPath path;
    // The path is one pixel wider and taller than rcItem.
    RoundRectPath(path, static_cast<float>(rcItem.left), static_cast<float>(rcItem.top),
                  static_cast<float>(rcItem.Width() + 1), static_cast<float>(rcItem.Height() + 1),
                  static_cast<float>(ellipseW), static_cast<float>(ellipseH));
    Gdiplus::Region corners(&path);
    // The rounded region is intersected with the rectangle clip that the delegated constructor
    // set.
    g->SetClip(&corners, Gdiplus::CombineModeIntersect);
}

TClipScope::~TClipScope() {
    Gdiplus::Graphics* g = GraphicsOf(m_hdc);
    // With no Graphics or no saved state, nothing was pushed, so there is nothing to restore.
    if (!g || m_hdc->GetImpl()->clipStates.empty()) return;
    g->Restore(m_hdc->GetImpl()->clipStates.back());
    m_hdc->GetImpl()->clipStates.pop_back();
}

}  // namespace UiLib
