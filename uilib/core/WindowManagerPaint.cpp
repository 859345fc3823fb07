// CWindowManagerUI: layout and painting. Invalidation only records
// rectangles; the window system sends one WM_PAINT per loop pass for what
// gathered, and this lays out what asked for it, paints the area into the
// back buffer and presents it.
#include "platform/NativeWindow.h"
#include "uilib/core/ControlUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

CControlUI* FindFromUpdate(CControlUI* control, void*) { return control->IsUpdateNeeded() ? control : nullptr; }

// Bounds the "lay out what still needs it" loop: a control whose SetPos
// does not clear its flag must not hang the UI thread.
constexpr int kMaxLayoutRounds = 10000;

}  // namespace

void CWindowManagerUI::LayoutIfNeeded(const RECT& rcClient) {
    if (!m_bUpdateNeeded || !m_pRoot) return;
    m_bUpdateNeeded = false;
    if (rcClient.IsEmpty()) return;
    if (m_pRoot->IsUpdateNeeded()) {
        if (!m_pWindow || !m_pWindow->IsIconic()) m_pRoot->SetPos(rcClient);
    } else {
        for (int round = 0; round < kMaxLayoutRounds; ++round) {
            CControlUI* control = m_pRoot->FindControl(FindFromUpdate, nullptr, FINDCTL_VISIBLE | FINDCTL_ME_FIRST);
            if (!control) break;
            control->SetPos(control->GetPos());
        }
    }
    if (m_bFirstLayout) {
        m_bFirstLayout = false;
        SendNotify(m_pRoot, u"windowinit");
    }
}

void CWindowManagerUI::ApplyFocusNeeded() {
    if (!m_bFocusNeeded) return;
    if (m_bUpdateNeeded) {
        if (m_pWindow) m_pWindow->Invalidate();
        return;
    }
    SetNextTabControl(false);
    m_bFocusNeeded = false;
}

void CWindowManagerUI::PaintTree(HDC hdc, const RECT& rcPaint) {
    m_pRoot->DoPaint(hdc, rcPaint);
    CUiPtrArray post = m_aPostPaintControls;
    for (int i = 0; i < post.GetSize(); ++i) static_cast<CControlUI*>(post.GetAt(i))->PaintAfterTree(hdc, rcPaint);
}

void CWindowManagerUI::Render(HDC hdc, const RECT& rcClient, const RECT& rcPaint) {
    if (!m_pRoot || !hdc || !hdc->Ok()) return;
    DeleteDelayedCleanup();
    LayoutIfNeeded(rcClient);
    ApplyFocusNeeded();
    PaintFrame(hdc, platform::Intersect(rcPaint, rcClient));
}

void CWindowManagerUI::PaintFrame(HDC hdc, const RECT& rc) {
    if (rc.IsEmpty()) return;
    if (m_bLayered) {
        hdc->Flush();
        CRenderUI::ClearForLayered(hdc->GetPixels(), hdc->GetRowPixels(), hdc->GetHeight(), rc);
        hdc->MarkDirty();
    }
    PaintTree(hdc, rc);
    if (m_bLayered) {
        hdc->Flush();
        CRenderUI::FixAlphaForLayered(hdc->GetPixels(), hdc->GetRowPixels(), hdc->GetHeight(), rc);
        hdc->MarkDirty();
    }
}

void CWindowManagerUI::OnPaint() {
    const RECT rcUpdate = m_pWindow->BeginPaint();
    if (!m_pRoot) return;
    const RECT rcClient = m_pWindow->GetClientRect();
    LayoutIfNeeded(rcClient);
    ApplyFocusNeeded();

    platform::PixelBuffer& buffer = m_pWindow->BackBuffer();
    if (!buffer.Ok()) return;
    // A new buffer (first paint, or the size changed) holds nothing yet.
    bool wholeClient = false;
    if (!m_offscreen || m_offscreen->GetPixels() != buffer.Data() || m_offscreen->GetWidth() != buffer.Width() ||
        m_offscreen->GetHeight() != buffer.Height()) {
        m_offscreen = std::make_unique<CRenderContext>(buffer.Data(), buffer.Width(), buffer.Height(), buffer.Stride());
        wholeClient = true;
    }
    RECT rcPaint = rcUpdate;
    if (m_bLayered) {
        if (m_bFullRepaint) {
            m_bFullRepaint = false;
            wholeClient = true;
        }
        rcPaint = platform::Union(rcUpdate, m_rcLastInvalidate);
        m_rcLastInvalidate = {};
    }
    if (wholeClient) rcPaint = rcClient;
    rcPaint = platform::Intersect(rcPaint, rcClient);
    if (!rcPaint.IsEmpty()) {
        PaintFrame(m_offscreen.get(), rcPaint);
        m_offscreen->Flush();
        m_pWindow->Present(rcPaint);
    }
    if (m_bUpdateNeeded) m_pWindow->Invalidate();
}

}  // namespace UiLib
