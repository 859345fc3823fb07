#pragma once
// CWindowManagerUI: the engine of one skinned window. It turns the window's
// messages into control events (once, here), tracks hover, capture, click
// and keyboard focus, lays the tree out and paints it once per loop pass,
// runs control timers, delivers notifications, and holds what the window's
// controls share: names, option groups, fonts, images, default attribute
// lists and styles. Without a window (never Init) it still lays out and
// paints into any device context, which is how tests and benchmarks use it.
//
// The static part stands in for the Windows message loop: the window system
// of the process, the list of live managers and the pre-translation of
// queued input (Tab, Alt shortcuts) before a window procedure sees it.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/Messages.h"
#include "platform/WindowSystem.h"
#include "uilib/core/UiContext.h"
#include "uilib/core/ControlEvent.h"
#include "uilib/core/MessageFilterUI.h"
#include "uilib/core/NotifyUI.h"
#include "uilib/core/ShadowUI.h"
#include "uilib/core/UiPtrArray.h"
#include "uilib/base/UiString.h"
#include "uilib/base/UiStringPtrMap.h"
#include "uilib/render/FontTable.h"
#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderManager.h"
#include "uilib/skin/ImageCache.h"

namespace platform {
class NativeWindow;
}  // namespace platform

namespace UiLib {

class CControlUI;

// A control timer: the owner's own key, mapped to a native timer id.
struct TControlTimer {
    CControlUI* pSender = nullptr;
    uintptr_t nLocalID = 0;
    platform::NativeWindow* hWnd = nullptr;
    uintptr_t uWinTimer = 0;
    bool bKilled = false;
};

class CWindowManagerUI : public IRenderManager {
public:
    // Native ids: the control timers cycle below kMaxControlTimerId; the
    // caret owns kCaretTimerId.
    static constexpr uintptr_t kMaxControlTimerId = 240;
    static constexpr uintptr_t kCaretTimerId = 241;
    static constexpr uint32_t kStyleChangedMessage = 0x0A91;

    CWindowManagerUI();
    ~CWindowManagerUI();
    CWindowManagerUI(const CWindowManagerUI&) = delete;
    CWindowManagerUI& operator=(const CWindowManagerUI&) = delete;

    // --- Process-wide ---
    // Offers a queued message (input, timer) to the managers of its window
    // before the window procedure; true when it was consumed.
    static bool TranslateMessage(platform::NativeWindow* target, uint32_t msg, WPARAM wParam, LPARAM lParam);
    static int GetManagerCount();

    // --- Set-up and tree ---
    // The manager of `window`, with the services of the window's context.
    void Init(platform::NativeWindow* window, CUiContext* context);
    // Null before Init.
    CUiContext* GetContext() const { return m_context; }
    // Where skin files and images come from: the context's, or one set for a
    // manager without a window; null when neither (then nothing loads).
    CSkinSource* GetSkinSource() const { return m_skin; }
    void SetSkinSource(CSkinSource* source);
    bool AttachRoot(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot; }
    platform::NativeWindow* GetPaintWindow() const { return m_pWindow; }
    POINT GetMousePos() const override { return m_ptLastMousePos; }
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate() { m_bUpdateNeeded = true; }
    void RequestLayout();
    CControlUI* FindControl(const char16_t* name) const;
    CControlUI* FindControl(POINT pt) const;
    // Visits every named control of the subtree into the name map.
    void InitControls(CControlUI* control, CControlUI* parent = nullptr);
    void CollectDelayedCleanup(CControlUI* control);
    void QueueDelayedCleanup(CControlUI* control);
    bool AddPostPaintControl(CControlUI* control);
    bool RemovePostPaintControl(CControlUI* control);

    // --- Sinks and filters ---
    bool AddNotifySink(INotifyUI* sink);
    bool RemoveNotifySink(INotifyUI* sink);
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    bool AddTranslateAccelerator(ITranslateAccelerator* translator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* translator);

    // --- Focus ---
    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* control);
    bool SetNextTabControl(bool forward = true);
    // After a page change: with a layout pending, the focus waits for the
    // next paint; otherwise the tab stop before the focus (or the first one)
    // takes it now.
    void RequestTabStopFocus();

    // --- Timers ---
    bool SetTimer(CControlUI* control, uintptr_t key, uint32_t elapse);
    bool KillTimer(CControlUI* control, uintptr_t key);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();
    // The native id a running timer of the control has, 0 when none.
    uintptr_t GetNativeTimerId(CControlUI* control, uintptr_t key) const;

    // --- Notifications ---
    void SendNotify(CControlUI* control, const char16_t* type, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendNotify(TNotifyMsg& msg);
    // Delivers an event to a control with the manager's time and mouse.
    void SendEvent(CControlUI* control, int type, WPARAM wParam = 0, LPARAM lParam = 0);

    // --- Invalidation and painting ---
    void Invalidate(const RECT& rc);
    const RECT& GetLastInvalidRect() const { return m_rcLastInvalidate; }
    // Lays out (when needed), paints rcPaint of a client of the given size
    // into hdc, and for layered windows clears it first and fixes alpha
    // after: one frame as WM_PAINT draws it, without a window.
    void Render(HDC hdc, const RECT& rcClient, const RECT& rcPaint);

    // --- Window attributes ---
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy);
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
    int GetTransparent() const { return m_nAlpha; }
    void SetTransparent(int alpha);
    bool IsBackgroundTransparent() const { return m_bLayered; }
    void SetBackgroundTransparent(bool layered) { m_bLayered = layered; }
    bool IsOffscreenPaint() const { return m_bOffscreenPaint; }
    void SetOffscreenPaint(bool offscreen) { m_bOffscreenPaint = offscreen; }
    bool IsUseGdiplusText() const { return m_bUseGdiplusText; }
    void SetUseGdiplusText(bool use) { m_bUseGdiplusText = use; }
    bool IsFullRepaintPending() const { return m_bFullRepaint; }
    void UsedVirtualWnd(bool used) { m_bUsedVirtualWnd = used; }
    bool IsUsedVirtualWnd() const { return m_bUsedVirtualWnd; }
    // The window's cursor (set-cursor events); nothing without a window.
    void SetCursor(platform::CursorKind kind);
    CShadowUI* GetShadow() { return &m_shadow; }

    uint32_t GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(uint32_t c) { m_dwDefaultDisabledColor = c; }
    uint32_t GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(uint32_t c) { m_dwDefaultFontColor = c; }
    uint32_t GetDefaultLinkFontColor() const override { return m_dwDefaultLinkFontColor; }
    void SetDefaultLinkFontColor(uint32_t c) { m_dwDefaultLinkFontColor = c; }
    uint32_t GetDefaultLinkHoverFontColor() const override { return m_dwDefaultLinkHoverFontColor; }
    void SetDefaultLinkHoverFontColor(uint32_t c) { m_dwDefaultLinkHoverFontColor = c; }
    uint32_t GetDefaultSelectedBkColor() const override { return m_dwDefaultSelectedBkColor; }
    void SetDefaultSelectedBkColor(uint32_t c) { m_dwDefaultSelectedBkColor = c; }

    // --- Option groups ---
    bool AddOptionGroup(const char16_t* group, CControlUI* control);
    CUiPtrArray* GetOptionGroup(const char16_t* group);
    void RemoveOptionGroup(const char16_t* group, CControlUI* control);
    void RemoveAllOptionGroups();

    // --- Default attribute lists and styles ---
    void AddDefaultAttributeList(const char16_t* className, const char16_t* list);
    CUiString GetDefaultAttributeList(const char16_t* className) const;
    bool RemoveDefaultAttributeList(const char16_t* className);
    void RemoveAllDefaultAttributeList();
    // One entry of style `styleName` in the style set `setName`, in order.
    void AddStyleAttribute(const char16_t* setName, const char16_t* styleName, const char16_t* attribute,
                           const char16_t* value);
    bool HasStyleSet(const char16_t* setName) const;
    // Copies every style of `from` into `setName` (the "inherit" of a set).
    void InheritStyleSet(const char16_t* setName, const char16_t* from);
    const CUiString& GetCurrentStyleName() const { return m_sCurrentStyle; }
    void SetCurrentStyleName(const char16_t* setName);
    const CUiString& GetFirstStyleSetName() const;
    using StyleEntries = std::vector<std::pair<CUiString, CUiString>>;
    // The entries of a style of the current set, or null.
    const StyleEntries* GetStyle(const char16_t* styleName) const;
    void RemoveAllStyles();

    // --- Fonts ---
    TFontInfo* GetFont(int index) override;
    CFontTable& GetFontTable() override { return m_fonts; }
    HFONT AddFont(const char16_t* face, int size, bool bold, bool underline, bool italic);
    void SetDefaultFont(const char16_t* face, int size, bool bold, bool underline, bool italic);
    HFONT FindFont(const char16_t* face, int size, bool bold, bool underline, bool italic) const;
    TFontInfo* GetFontInfo(HFONT font);
    TFontInfo* GetDefaultFontInfo() { return m_fonts.GetDefaultFont(); }
    bool UseAntialiasedText() const override { return m_bLayered || m_bUseGdiplusText; }

    // --- Images ---
    const TImageInfo* GetImage(const char16_t* name) { return m_images.GetImage(name); }
    const TImageInfo* AddImage(const char16_t* name, const char16_t* type = nullptr, uint32_t mask = 0);
    const TImageInfo* GetImageEx(const char16_t* name, const char16_t* type, uint32_t mask) override;
    void RemoveAllImages();

    // --- Messages ---
    bool ProcessMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool PreTranslate(uint32_t msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Key state bits (KEYSTATE_*) as last seen in input messages.
    uint16_t GetKeyState() const { return m_wKeyState; }

private:
    // An event for `sender` at `pt`, stamped with the current time.
    static TControlEvent StampedEvent(int type, CControlUI* sender, POINT pt, uint16_t keyState, WPARAM wParam = 0,
                                      LPARAM lParam = 0);
    void OnPaint();
    // Layout pass and "windowinit"; focus for the first tab stop.
    void LayoutIfNeeded(const RECT& rcClient);
    void ApplyFocusNeeded();
    void PaintTree(HDC hdc, const RECT& rcPaint);
    // Clears (layered), paints the tree and fixes alpha (layered) in rc.
    void PaintFrame(HDC hdc, const RECT& rc);
    void OnMouseMove(POINT pt);
    void OnButtonPress(uint32_t msg, WPARAM wParam, POINT pt);
    void OnButtonUp(WPARAM wParam, POINT pt);
    void OnMouseHover(POINT pt);
    void HideShownTooltip();
    bool OnSysChar(WPARAM ch);
    void TrackKeyState(uint32_t msg, WPARAM wParam);
    void DeleteDelayedCleanup();
    bool BelongsHere(const CControlUI* control) const;
    void ClientToScreenRect(RECT& rc) const;

    static CUiPtrArray s_managers;

    platform::NativeWindow* m_pWindow = nullptr;
    CUiContext* m_context = nullptr;
    CSkinSource* m_skin = nullptr;
    int m_nAlpha = 255;
    RECT m_rcLastInvalidate;
    bool m_bFullRepaint = false;
    std::unique_ptr<CRenderContext> m_offscreen;
    CShadowUI m_shadow;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    // The control last pressed: its tooltip stays away until the pointer leaves it.
    CControlUI* m_pTipSilenced = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventKey = nullptr;
    POINT m_ptLastMousePos{-1, -1};
    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;
    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    SIZE m_szRoundCorner;
    RECT m_rcCaption;
    uintptr_t m_uTimerID = 0x1000;
    bool m_bFirstLayout = true;
    bool m_bUpdateNeeded = false;
    bool m_bFocusNeeded = false;
    bool m_bOffscreenPaint = true;
    bool m_bLayered = false;
    bool m_bMouseTracking = false;
    bool m_bMouseCapture = false;
    bool m_bUseGdiplusText = false;
    bool m_bTooltipShown = false;
    bool m_bUsedVirtualWnd = false;
    uint16_t m_wKeyState = 0;
    CUiString m_sCurrentStyle;
    CUiPtrArray m_aNotifiers;
    std::vector<std::unique_ptr<TControlTimer>> m_aTimers;
    CUiPtrArray m_aPreMessageFilters;
    CUiPtrArray m_aMessageFilters;
    CUiPtrArray m_aPostPaintControls;
    CUiPtrArray m_aDelayedCleanup;
    CUiPtrArray m_aTranslateAccelerators;
    CUiStringPtrMap m_mOptionGroups;  // group -> CUiPtrArray*, owned
    CUiStringPtrMap m_mNameHash;
    CUiStringPtrMap m_mDefaultAttrs;  // class -> CUiString*, owned
    struct StyleSet;
    std::vector<std::unique_ptr<StyleSet>> m_styleSets;
    uint32_t m_dwDefaultDisabledColor = 0xFFA7A6AA;
    uint32_t m_dwDefaultFontColor = 0xFF000001;
    uint32_t m_dwDefaultLinkFontColor = 0xFF0000FF;
    uint32_t m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
    uint32_t m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
    CFontTable m_fonts;
    CImageCache m_images;
    // Images that failed to load, so that a missing image is not looked for
    // again on every paint.
    std::set<std::u16string> m_failedImages;
};

}  // namespace UiLib
