/*
 * Draws a window's drop shadow in a separate layered window placed around the parent's window
 * rectangle. The setters check their ranges and redraw only while kVisible is set. Create builds
 * the native window once the manager has a paint window, and OnParentMessage keeps it in step with
 * the parent's move, size, show, paint and destroy messages. Update moves and resizes the shadow
 * window, clears its back buffer, and fills it either from an image or from ComputeShadow's pixels
 * before presenting it. The m_status bits and m_bUpdate are shared state: a grown parent or a
 * newly shown one defers the redraw to the parent's next WM_PAINT.
 */
#include "uilib/core/ShadowUI.h"

#include <algorithm>
#include <cmath>

#include "platform/NativeWindow.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

using namespace platform;

// The shadow window answers nothing itself.
struct CShadowUI::Proc : IMessageHandler {
    // Stays null until Create links it after NewWindow, so a message that arrives before then
    // returns 0.
    NativeWindow* window = nullptr;
    LRESULT HandleMessage(uint32_t msg, WPARAM w, LPARAM l) override {
        return window ? window->DefWindowProc(msg, w, l) : 0;
    }
};

CShadowUI::CShadowUI() = default;

CShadowUI::~CShadowUI() {
    // The native window is destroyed explicitly before the unique_ptr members release it and the
    // Proc it uses.
    if (m_window) m_window->Destroy();
}

bool CShadowUI::SetSize(int size) {
    // A negative size is accepted: ShadowRect subtracts m_nSize, so -5 pulls each edge of the
    // rectangle 5 pixels inside the parent's.
    if (size < -20 || size > 20) return false;
    m_nSize = size;
    // While hidden the value is only stored; the next Update after the shadow is shown again picks
    // it up.
    if (m_status & kVisible) Update();
    return true;
}

bool CShadowUI::SetSharpness(unsigned n) {
    if (n > 20) return false;
    m_nSharpness = n;
    if (m_status & kVisible) Update();
    return true;
}

bool CShadowUI::SetDarkness(unsigned n) {
    if (n > 255) return false;
    m_nDarkness = n;
    if (m_status & kVisible) Update();
    return true;
}

bool CShadowUI::SetPosition(int x, int y) {
    if (x < -20 || x > 20 || y < -20 || y > 20) return false;
    m_nxOffset = x;
    m_nyOffset = y;
    if (m_status & kVisible) Update();
    return true;
}

bool CShadowUI::SetColor(uint32_t color) {
    // The alpha byte is dropped, because ComputeShadow builds each pixel's alpha from the
    // darkness.
    m_color = color & 0x00FFFFFF;
    if (m_status & kVisible) Update();
    return true;
}

bool CShadowUI::SetImage(const char16_t* image) {
    if (!image) return false;
    // No shown code clears this flag, so from here on ShadowRect and Update use the image path.
    m_bIsImageMode = true;
    m_sShadowImage = image;
    if (m_status & kVisible) Update();
    return true;
}

bool CShadowUI::SetShadowCorner(RECT rc) {
    // These margins widen ShadowRect on each side and are passed to DrawBitmap along with the
    // image.
    if (rc.left < 0 || rc.top < 0 || rc.right < 0 || rc.bottom < 0) return false;
    m_rcShadowCorner = rc;
    if (m_status & kVisible) Update();
    return true;
}

void CShadowUI::Create(CWindowManagerUI* manager) {
    // Create runs at most once per window; a call while m_window exists, without the show flag, or
    // before the manager has a paint window does nothing.
    if (!m_bShow || !manager || !manager->GetPaintWindow() || m_window) return;
    m_pManager = manager;
    NativeWindow* parent = manager->GetPaintWindow();
    CUiContext* context = manager->GetContext();
    if (!context) return;
    // The handler must exist before NewWindow receives it; its window pointer is filled in right
    // after.
    m_proc = std::make_unique<Proc>();
    m_window = context->windows.NewWindow(m_proc.get());
    m_proc->window = m_window.get();
    WindowStyle style;
    style.layered = true;
    style.skipTaskbar = true;
    style.overrideRedirect = true;
    // ShadowRect reads m_pManager, so it must be set (as above) before this call; the shadow is
    // created as a child of the paint window's id.
    if (!m_window->Create("", style, ShadowRect(), parent->Id())) {
        // After a failure IsCreated is false again, so a later Create can retry.
        m_window.reset();
        return;
    }
    // A fresh window starts as enabled only; it counts as visible just when the parent is shown
    // and neither minimized nor maximized, the same rule WM_SIZE applies.
    m_status = kEnabled;
    if (parent->IsVisible()) {
        m_status |= kParentVisible;
        if (!parent->IsIconic() && !parent->IsZoomed()) {
            m_status |= kVisible;
            m_window->ShowWindow(SW_SHOWNA);
            Update();
        }
    }
}

RECT CShadowUI::ShadowRect() const {
    // Without a paint window the rectangle is built around an empty RECT.
    const RECT parent = m_pManager && m_pManager->GetPaintWindow() ? m_pManager->GetPaintWindow()->GetWindowRect()
                                                                    : RECT{};
    // Example: a parent at {100,100,500,400} with corners {10,10,10,10} gives {90,90,510,410}.
    if (m_bIsImageMode)
        return {parent.left - m_rcShadowCorner.left, parent.top - m_rcShadowCorner.top,
                parent.right + m_rcShadowCorner.right, parent.bottom + m_rcShadowCorner.bottom};
    // Example: size 5 and a parent at {100,100,500,400} give {95,95,505,405}, which is then passed
    // to Offset with the x and y offsets.
    return Offset({parent.left - m_nSize, parent.top - m_nSize, parent.right + m_nSize, parent.bottom + m_nSize},
                  m_nxOffset, m_nyOffset);
}

void CShadowUI::OnParentMessage(uint32_t msg, uintptr_t wParam, intptr_t) {
    // m_pManager is set before m_window in Create, so once this check passes the parent lookup
    // below has a manager.
    if (!m_window || !m_window->IsWindow()) return;
    NativeWindow* parent = m_pManager->GetPaintWindow();
    switch (msg) {
        // The shadow window is destroyed together with its parent.
        case WM_DESTROY: m_window->Destroy(); break;
        case WM_MOVE:
            if (m_status & kVisible) {
                const RECT rc = ShadowRect();
                // A move only repositions; SWP_NOSIZE keeps the size and nothing is redrawn.
                m_window->SetWindowPos(HWND_TOP, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case WM_SIZE:
            if (!(m_status & kEnabled)) break;
            // A minimized or maximized parent hides the shadow; clearing kVisible also stops the
            // setters from redrawing, while kParentVisible is kept.
            if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
                m_window->ShowWindow(SW_HIDE);
                m_status &= static_cast<uint8_t>(~kVisible);
            } else if (parent->IsVisible()) {
                const RECT rc = parent->GetClientRect();
                // When the client area grew in either direction the redraw waits for the parent's
                // WM_PAINT; otherwise it happens now. Example: last 800x600, now 820x600, so the
                // redraw is deferred.
                if (rc.Width() > m_lastParentSize.cx || rc.Height() > m_lastParentSize.cy)
                    m_bUpdate = true;
                else
                    Update();
                // This shows the shadow again when the parent is restored from minimized or
                // maximized.
                if (!(m_status & kVisible)) {
                    m_window->ShowWindow(SW_SHOWNA);
                    m_status |= kVisible | kParentVisible;
                }
                // Remembered so the next WM_SIZE can tell whether the parent grew.
                m_lastParentSize = {rc.Width(), rc.Height()};
            }
            break;
        case WM_PAINT:
            // Performs the redraw deferred by WM_SIZE or WM_SHOWWINDOW, then clears the flag so
            // later paints skip it.
            if (m_bUpdate) {
                Update();
                m_bUpdate = false;
            }
            break;
        case WM_SHOWWINDOW:
            if (!(m_status & kEnabled)) break;
            // A nonzero wParam means the parent is being shown; the redraw is deferred to its next
            // WM_PAINT.
            if (wParam) {
                if (!(m_status & kVisible)) {
                    m_bUpdate = true;
                    m_window->ShowWindow(SW_SHOWNA);
                    m_status |= kVisible | kParentVisible;
                }
            } else {
                // Hiding the parent clears both visibility bits, so a later show takes the branch
                // above.
                m_window->ShowWindow(SW_HIDE);
                m_status &= static_cast<uint8_t>(~(kVisible | kParentVisible));
            }
            break;
        default: break;
    }
}

void CShadowUI::Update() {
    // The setters call this only while visible; without a window or a manager nothing is drawn.
    if (!m_window || !m_pManager) return;
    NativeWindow* parent = m_pManager->GetPaintWindow();
    const RECT rc = ShadowRect();
    // The window is resized before the back buffer is read, and the buffer's own width and height
    // then bound all the drawing below.
    m_window->SetWindowPos(HWND_TOP, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    PixelBuffer& buffer = m_window->BackBuffer();
    if (!buffer.Ok()) return;
    CRenderContext hdc(buffer.Data(), buffer.Width(), buffer.Height(), buffer.Stride());
    const RECT all{0, 0, buffer.Width(), buffer.Height()};
    // Stride / 4 turns bytes into 4-byte pixels per row; the whole buffer is cleared so nothing
    // from an earlier draw remains.
    CRenderUI::ClearForLayered(buffer.Data(), buffer.Stride() / 4, buffer.Height(), all);
    hdc.MarkDirty();
    if (m_bIsImageMode) {
        // When the image cannot be loaded the function returns before Present, so the cleared
        // buffer is not shown.
        const TImageInfo* image = m_pManager->GetImageEx(m_sShadowImage.GetData(), nullptr, 0);
        if (!image) return;
        CRenderUI::DrawBitmap(&hdc, image->bitmap, all, all, {0, 0, image->width, image->height}, m_rcShadowCorner,
                              true);
        hdc.Flush();
    } else {
        // The client area is treated as a full rectangle: every row gets the span [0, width).
        const RECT client = parent->GetClientRect();
        std::vector<std::pair<int, int>> rows(static_cast<size_t>(client.Height()), {0, client.Width()});
        std::vector<uint32_t> px = ComputeShadow(rows, client.Width(), m_nSize, m_nSharpness, m_nDarkness, m_color,
                                                 m_nxOffset, m_nyOffset);
        // The computed rows are the client width plus the grow margin on both sides; for example
        // 400 wide with size 5 gives 410. The copy is clipped to the buffer's width and height.
        const int w = client.Width() + 2 * std::abs(m_nSize);
        for (int y = 0; y < buffer.Height() && y < client.Height() + 2 * std::abs(m_nSize); ++y)
            std::copy_n(px.begin() + static_cast<long>(y) * w, std::min(w, buffer.Width()),
                        buffer.Data() + static_cast<long>(y) * (buffer.Stride() / 4));
    }
    m_window->Present(all);
}

// Stamps a round kernel along the outline of the spans, fills each span with full darkness, then
// clears the area the window covers. That area sits at minus the offsets because the shadow window
// itself is shifted by them. Pixels are premultiplied ARGB.
std::vector<uint32_t> CShadowUI::ComputeShadow(const std::vector<std::pair<int, int>>& rows, int width, int size,
                                               unsigned sharpness, unsigned darkness, uint32_t color, int xOffset,
                                               int yOffset) {
    const int grow = std::abs(size);
    const int w = width + 2 * grow;
    const int h = static_cast<int>(rows.size()) + 2 * grow;
    // Starts fully transparent; with no rows and size 0 the height is 0 and an empty buffer is
    // returned.
    std::vector<uint32_t> out(static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)), 0);
    if (w <= 0 || h <= 0) return out;
    // Example: size 10 and sharpness 5 give solid 5 and radius 10; size 3 and sharpness 5 give
    // solid 0 and radius 5.
    const int solid = static_cast<int>(sharpness) >= size ? 0 : size - static_cast<int>(sharpness);
    const int radius = std::max(static_cast<int>(sharpness), size);
    auto premultiplied = [&](unsigned alpha) {
        // Each channel is scaled by alpha / 255. Example: color 0xFF0000 at alpha 150 gives r =
        // 150, so the pixel is 0x96960000.
        const uint32_t r = ((color >> 16) & 0xFF) * alpha / 255;
        const uint32_t g = ((color >> 8) & 0xFF) * alpha / 255;
        const uint32_t b = (color & 0xFF) * alpha / 255;
        return (alpha << 24) | (r << 16) | (g << 8) | b;
    };
    auto kernel = [&](double d) -> unsigned {
        // Full darkness up to solid and none past radius, falling off linearly over sharpness + 1
        // pixels in between. Example: solid 5, sharpness 5, darkness 150 at distance 8 gives (1 -
        // 3/6) * 150 = 75.
        if (d < solid) return darkness;
        if (d > radius) return 0;
        const double a = (1.0 - (d - solid) / (static_cast<double>(sharpness) + 1.0)) * darkness;
        return a <= 0 ? 0u : static_cast<unsigned>(a);
    };
    auto stamp = [&](int cx, int cy) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const unsigned a = kernel(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
                uint32_t& p = out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                // Keeping the larger alpha stops overlapping stamps from adding up to more than
                // the darkness.
                if (a > (p >> 24)) p = premultiplied(a);
            }
    };
    // The outline grown by the size, centred where the shadow falls.
    for (size_t row = 0; row < rows.size(); ++row) {
        const auto [left, right] = rows[row];
        // An empty span, with right at or left of left, adds nothing.
        if (right <= left) continue;
        const int y = static_cast<int>(row) + grow;
        // Both ends of every span are stamped, and so is every pixel of the first and last rows,
        // so the falloff surrounds the whole outline.
        stamp(left + grow, y);
        stamp(right - 1 + grow, y);
        for (int x = left + grow; x < right + grow; ++x) {
            if (row == 0 || row + 1 == rows.size()) stamp(x, y);
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = premultiplied(darkness);
        }
    }
    // Where the window itself lies the shadow stays transparent.
    for (size_t row = 0; row < rows.size(); ++row) {
        // Example: with yOffset 3 and size 5, source row 0 clears buffer row 2.
        const int y = static_cast<int>(row) + grow - yOffset;
        if (y < 0 || y >= h) continue;
        for (int x = rows[row].first + grow - xOffset; x < rows[row].second + grow - xOffset; ++x)
            if (x >= 0 && x < w) out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0;
    }
    return out;
}

}  // namespace UiLib
