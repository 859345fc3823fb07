#pragma once
// CDrawnWindow: the base of the program's own small windows that live
// outside the skinned framework (tooltip, popup menu, message box). Each is
// a platform window whose client area is drawn with CRenderUI into its back
// buffer: subclasses change their state, mark what changed with Invalidate,
// and draw in Paint, which the window system calls once per loop pass.
// UI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/NativeWindow.h"
#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"
#include "uilib/render/FontTable.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderManager.h"

namespace UiLib {

using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

// The colours these windows share (0xAARRGGBB).
namespace drawn {
constexpr uint32_t kBackground = 0xFFFFFFFF;
constexpr uint32_t kText = 0xFF2C2C2C;
constexpr uint32_t kAccentText = 0xFFFFFFFF;
constexpr uint32_t kAccent = 0xFF4FB6AB;
constexpr uint32_t kAccentPressed = 0xFF247B72;
constexpr uint32_t kTitleStrip = 0xFFEBEBEB;
constexpr uint32_t kBorder = 0xFFC8C8C8;
}  // namespace drawn

class CDrawnWindow : protected platform::IMessageHandler, public IRenderManager {
public:
    // Font indexes for DrawPlainText: the body text, and the smaller one of
    // tooltips.
    static constexpr int kFontBody = -1;
    static constexpr int kFontSmall = 0;

    explicit CDrawnWindow(platform::WindowSystem& ws);
    virtual ~CDrawnWindow();
    CDrawnWindow(const CDrawnWindow&) = delete;
    CDrawnWindow& operator=(const CDrawnWindow&) = delete;

    bool IsVisible() const { return m_window->IsVisible(); }
    // True from OpenForAnswer until CloseWithAnswer (menu, message box).
    bool IsOpen() const { return m_open; }
    // The platform window (0 id until first shown).
    platform::NativeWindow& GetWindow() { return *m_window; }

    // IRenderManager: fonts only, no images.
    const TImageInfo* GetImageEx(const char16_t*, const char16_t*, uint32_t) override { return nullptr; }
    TFontInfo* GetFont(int index) override { return m_fonts.GetFont(index); }
    CFontTable& GetFontTable() override { return m_fonts; }
    bool UseAntialiasedText() const override { return false; }

protected:
    // Creates the window on first use; false when that fails.
    bool EnsureCreated(const std::string& titleUtf8, const platform::WindowStyle& style);
    // Moves and sizes the window to `rc` (screen), repaints it all and shows
    // it with the ShowWindow command.
    void ShowAt(const RECT& rc, int showCmd);
    void Hide();
    void Invalidate(const RECT* rc = nullptr) { m_window->Invalidate(rc); }
    // The size `text` needs in `font`, wrapped at `maxWidth` when the style
    // has DT_WORDBREAK.
    SIZE MeasureText(const CUiString& text, int font, int maxWidth, unsigned style);
    // The window now waits for one answer, to be handed to `done`.
    void OpenForAnswer(std::function<void(int)> done);
    // Hides the window and hands `result` to the waiting callback in a later
    // loop pass, outside any message handler (dropped if this window is
    // destroyed first). Nothing when not open, so the first answer wins.
    void CloseWithAnswer(int result);
    // Forgets the waiting callback (its owner is going away): the answer,
    // when it comes, goes nowhere.
    void DropAnswer() { m_done = nullptr; }
    void ReleaseOwnCapture();
    platform::WindowSystem& GetWindowSystem() { return m_ws; }

    // Draws the whole client area of `width` x `height`; `hdc` is clipped
    // to the area being repainted.
    virtual void Paint(HDC hdc, int width, int height) = 0;
    // Messages other than WM_PAINT; unhandled ones go to DefWindowProc.
    virtual LRESULT OnMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

private:
    LRESULT HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint();

    platform::WindowSystem& m_ws;
    std::unique_ptr<platform::NativeWindow> m_window;
    CFontTable m_fonts;
    std::unique_ptr<CRenderContext> m_offscreen;
    std::unique_ptr<CRenderContext> m_measure;
    bool m_open = false;
    std::function<void(int)> m_done;
    // Expires with the window object: posted answers check it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace UiLib
