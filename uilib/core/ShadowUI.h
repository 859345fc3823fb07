#pragma once
// CShadowUI: the optional drop shadow of a window, drawn in a separate
// layered window that follows its parent. The skin's root attributes set
// it up; nothing is created unless "showshadow" is "true".
#include <cstdint>
#include <memory>
#include <vector>

#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"

namespace platform {
class NativeWindow;
}

namespace UiLib {

class CWindowManagerUI;

class CShadowUI {
public:
    // Status bits.
    static constexpr uint8_t kEnabled = 0x01;
    static constexpr uint8_t kVisible = 0x02;
    static constexpr uint8_t kParentVisible = 0x04;

    CShadowUI();
    ~CShadowUI();
    CShadowUI(const CShadowUI&) = delete;
    CShadowUI& operator=(const CShadowUI&) = delete;

    // Called when the manager attaches a root: creates the shadow window
    // when the show flag is set.
    void Create(CWindowManagerUI* manager);
    bool IsCreated() const { return m_window != nullptr; }
    uint8_t GetStatus() const { return m_status; }

    void SetShow(bool show) { m_bShow = show; }
    bool IsShow() const { return m_bShow; }
    // Each setter refuses (false, no change) a value out of its range.
    bool SetSize(int size);          // -20..20
    bool SetSharpness(unsigned n);   // 0..20
    bool SetDarkness(unsigned n);    // 0..255
    bool SetPosition(int x, int y);  // each -20..20
    bool SetColor(uint32_t color);   // 0x00RRGGBB is used
    bool SetImage(const char16_t* image);
    bool SetShadowCorner(RECT rc);   // each 0 or more
    int GetSize() const { return m_nSize; }
    unsigned GetSharpness() const { return m_nSharpness; }
    unsigned GetDarkness() const { return m_nDarkness; }
    POINT GetPosition() const { return {m_nxOffset, m_nyOffset}; }
    uint32_t GetColor() const { return m_color; }
    bool IsImageMode() const { return m_bIsImageMode; }
    const CUiString& GetImage() const { return m_sShadowImage; }
    RECT GetShadowCorner() const { return m_rcShadowCorner; }

    // The parent's window messages that move, size, show and hide the shadow.
    void OnParentMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);

    // The computed shadow of a parent whose region is `rows` (one [left,
    // right) span per row, empty spans allowed), into a premultiplied
    // buffer of (width + 2 x size) x (height + 2 x size) pixels.
    static std::vector<uint32_t> ComputeShadow(const std::vector<std::pair<int, int>>& rows, int width, int size,
                                               unsigned sharpness, unsigned darkness, uint32_t color, int xOffset,
                                               int yOffset);

private:
    void Update();
    RECT ShadowRect() const;

    CWindowManagerUI* m_pManager = nullptr;
    std::unique_ptr<platform::NativeWindow> m_window;
    struct Proc;
    std::unique_ptr<Proc> m_proc;
    uint8_t m_status = 0;
    bool m_bShow = false;
    unsigned m_nDarkness = 150;
    unsigned m_nSharpness = 5;
    int m_nSize = 0;
    int m_nxOffset = 0;
    int m_nyOffset = 0;
    SIZE m_lastParentSize;
    bool m_bUpdate = false;
    uint32_t m_color = 0;
    bool m_bIsImageMode = false;
    CUiString m_sShadowImage;
    RECT m_rcShadowCorner;
};

}  // namespace UiLib
