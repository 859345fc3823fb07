/*
 * Holds a platform window whose messages come back through HandleMessage. It paints through a
 * CRenderContext that wraps the window's own back buffer and is rebuilt whenever that buffer
 * changes. It measures text through a second, 1x1 context that draws nothing. It hands a single
 * answer from the window to its waiting callback through a task posted on the loop, guarded by a
 * weak pointer so the answer is dropped if the window object is gone.
 */
#include "uilib/core/DrawnWindow.h"

#include "uilib/render/ClipScope.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

using namespace platform;

namespace {

constexpr const char16_t* kFace = u"微软雅黑";
constexpr int kBodySize = 14;
constexpr int kSmallSize = 12;

}  // namespace

// The default font is the one reached as kFontBody (-1); the first added font gets index 0, which
// is kFontSmall.
CDrawnWindow::CDrawnWindow(WindowSystem& ws) : m_ws(ws), m_window(ws.NewWindow(this)) {
    m_fonts.SetDefaultFont(kFace, kBodySize, false, false, false);
    m_fonts.AddFont(kFace, kSmallSize, false, false, false);
}

CDrawnWindow::~CDrawnWindow() {
    // The subclass is gone: its destruction messages must not reach it.
    m_window->SetHandler(nullptr);
    // This happens before Destroy, and only releases the capture if this window holds it.
    ReleaseOwnCapture();
    m_window->Destroy();
}

bool CDrawnWindow::EnsureCreated(const std::string& title, const WindowStyle& style) {
    if (m_window->IsWindow()) return true;
    // The window is created 1x1 at the origin; ShowAt gives it its real place and size later.
    return m_window->Create(title, style, {0, 0, 1, 1});
}

void CDrawnWindow::ShowAt(const RECT& rc, int showCmd) {
    // A topmost window stays in the topmost band each time it is shown.
    int insertAfter = m_window->Style().topmost ? HWND_TOPMOST : HWND_TOP;
    m_window->SetWindowPos(insertAfter, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
    m_window->Invalidate();
    m_window->ShowWindow(showCmd);
}

void CDrawnWindow::Hide() {
    ReleaseOwnCapture();
    m_window->ShowWindow(SW_HIDE);
}

void CDrawnWindow::ReleaseOwnCapture() {
    // Another window's capture is left untouched; the IsWindow check avoids asking a window that
    // was never created.
    if (m_window->IsWindow() && m_ws.GetCapture() == m_window->Id()) m_window->ReleaseCapture();
}

SIZE CDrawnWindow::MeasureText(const CUiString& text, int font, int maxWidth, unsigned style) {
    if (!m_measure) m_measure = std::make_unique<CRenderContext>(1, 1);
    // With DT_CALCRECT added, the call fills rc with the text's extent instead of drawing it. For
    // example, a maxWidth of 200 with DT_WORDBREAK comes back as the wrapped width and height.
    RECT rc{0, 0, maxWidth, 0};
    CRenderUI::DrawPlainText(m_measure.get(), this, rc, text.GetData(), drawn::kText, font, style | DT_CALCRECT);
    return {rc.Width(), rc.Height()};
}

void CDrawnWindow::OpenForAnswer(std::function<void(int)> done) {
    m_open = true;
    // Any earlier callback that is still waiting is replaced.
    m_done = std::move(done);
}

void CDrawnWindow::CloseWithAnswer(int result) {
    if (!m_open) return;
    // Closed before anything else runs: losing the capture or the focus
    // while hiding comes back here and must find the window closed.
    m_open = false;
    std::function<void(int)> done = std::move(m_done);
    // A moved-from std::function is left in an unspecified state, so it is set to null explicitly.
    m_done = nullptr;
    Hide();
    if (!done) return;
    std::weak_ptr<int> alive = m_alive;
    // Posting the call runs the callback in a later loop pass. If the window object is destroyed
    // first, m_alive's count drops to zero and the call is skipped.
    m_ws.Loop().Post([alive, done = std::move(done), result] {
        if (!alive.expired()) done(result);
    });
}

LRESULT CDrawnWindow::HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // WM_PAINT never reaches OnMessage, so subclasses draw only in Paint.
    if (msg == WM_PAINT) {
        OnPaint();
        return 0;
    }
    bool handled = false;
    LRESULT r = OnMessage(msg, wParam, lParam, handled);
    return handled ? r : m_window->DefWindowProc(msg, wParam, lParam);
}

void CDrawnWindow::OnPaint() {
    RECT rcPaint = m_window->BeginPaint();
    PixelBuffer& buffer = m_window->BackBuffer();
    if (!buffer.Ok()) return;
    const RECT client{0, 0, buffer.Width(), buffer.Height()};
    // A new buffer (first paint, or a new size) holds nothing yet.
    if (!m_offscreen || m_offscreen->GetPixels() != buffer.Data() || m_offscreen->GetWidth() != buffer.Width() ||
        m_offscreen->GetHeight() != buffer.Height()) {
        m_offscreen = std::make_unique<CRenderContext>(buffer.Data(), buffer.Width(), buffer.Height(), buffer.Stride());
        rcPaint = client;
    }
    rcPaint = Intersect(rcPaint, client);
    if (rcPaint.IsEmpty() || !m_offscreen->Ok()) return;
    {
        // The clip is removed when this scope ends, before Flush runs.
        TClipScope clip(m_offscreen.get(), rcPaint);
        Paint(m_offscreen.get(), client.Width(), client.Height());
    }
    m_offscreen->Flush();
    // Only the clipped dirty rectangle is copied to the screen.
    m_window->Present(rcPaint);
}

}  // namespace UiLib
