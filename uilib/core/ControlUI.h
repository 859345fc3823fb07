/*
 * Declares the flag constants and predicate type that FindControl takes, the TRelativePos record,
 * and the CControlUI interface with its stored fields. Most members are virtual, so a subclass can
 * replace any getter or setter, while the colour, border and image accessors are plain members.
 * Several inline getters return the stored field directly. Copying is deleted, so controls are
 * handled by pointer, and each holds a manager and a parent pointer that both start null.
 */
#pragma once
// CControlUI: the base of every element of a skinned window. It keeps the
// element's geometry and look, reads the common skin attributes, paints
// background colour, background image and border, passes input it does not
// consume to its parent and sends notifications through its manager.
#include <cstdint>

#include "uilib/core/ControlEvent.h"
#include "uilib/core/EventSource.h"
#include "uilib/base/UiString.h"
#include "uilib/base/UiTypes.h"
#include "uilib/render/RenderContext.h"

namespace UiLib {

class CWindowManagerUI;

// FindControl flags.
constexpr unsigned FINDCTL_VISIBLE = 0x00000001;
// Each flag is a separate bit, so callers combine them with bitwise OR in FindControl's flags
// argument.
constexpr unsigned FINDCTL_ENABLED = 0x00000002;
constexpr unsigned FINDCTL_HITTEST = 0x00000004;
constexpr unsigned FINDCTL_TOP_FIRST = 0x00000008;
// This one sits in the top bit, apart from the low bits that the other four flags use.
constexpr unsigned FINDCTL_ME_FIRST = 0x80000000;

// GetControlFlags bits.
constexpr unsigned CTLFLAG_TABSTOP = 0x00000001;
// GetControlFlags returns these bits combined; a control that wants neither returns 0.
constexpr unsigned CTLFLAG_SETCURSOR = 0x00000002;

// FindControl predicate: the control, or null to keep searching.
using FINDCONTROLPROC = CControlUI* (*)(CControlUI* control, void* data);

// All four percentages start at 0 and bRelative starts false; GetRelativePos hands out a copy of
// this record.
struct TRelativePos {
    bool bRelative = false;
    SIZE szParent;
    int nMoveXPercent = 0;
    int nMoveYPercent = 0;
    int nZoomXPercent = 0;
    int nZoomYPercent = 0;
};

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    // With copying deleted, the raw parent and manager pointers cannot be duplicated into a second
    // object by accident.
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual CUiString GetName() const;
    virtual void SetName(const char16_t* name);
    virtual const char16_t* GetClass() const;
    virtual void* GetInterface(const char16_t* name);
    virtual unsigned GetControlFlags() const;
    virtual bool Activate();
    virtual CWindowManagerUI* GetManager() const;
    // The manager and parent arrive together in one call; `init` defaults to true.
    virtual void SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const;

    virtual CUiString GetText() const;
    virtual void SetText(const char16_t* text);

    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rc);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE sz);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    virtual void SetRelativePos(SIZE szMove, SIZE szZoom);
    virtual void SetRelativeParentSize(SIZE sz);
    virtual TRelativePos GetRelativePos() const;
    virtual bool IsRelativePos() const;

    virtual CUiString GetToolTip() const;
    virtual void SetToolTip(const char16_t* text);
    virtual char16_t GetShortcut() const;
    virtual void SetShortcut(char16_t ch);
    virtual bool IsContextMenuUsed() const;
    virtual void SetContextMenuUsed(bool used);
    virtual const CUiString& GetUserData() const;
    virtual void SetUserData(const char16_t* text);
    virtual uintptr_t GetTag() const;
    virtual void SetTag(uintptr_t tag);

    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetParentVisible(bool visible);
    virtual bool IsEnabled() const;
    virtual bool IsRandom() const;
    virtual void SetEnabled(bool enable = true);
    virtual void SetRandom(bool random);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enable = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool enable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool isFloat = true);

    virtual const CUiString& GetStyleName() const;
    virtual void ApplyStyle(const char16_t* styleName, CWindowManagerUI* manager);

    // `proc` and `data` are passed on as given; `flags` takes the FINDCTL_ bits.
    virtual CControlUI* FindControl(FINDCONTROLPROC proc, void* data, unsigned flags);

    virtual void Init();
    virtual void DoInit();
    virtual void Event(TControlEvent& event);
    virtual void DoEvent(TControlEvent& event);

    virtual void SetAttribute(const char16_t* name, const char16_t* value);
    // The current value of a common attribute as four integers (a rectangle,
    // or a number or colour in the first).
    virtual RECT GetAttributeRect(const char16_t* name) const;
    // Layout code reads a zero along its axis in the result as "no fixed size" and gives that
    // child a share of the space left over.
    virtual SIZE MeasureSize(SIZE szAvailable);

    virtual void DoPaint(HDC hdc, const RECT& rcPaint);
    virtual void PaintBackgroundColour(HDC hdc);
    virtual void PaintBackgroundImage(HDC hdc);
    virtual void PaintStateImages(HDC hdc);
    virtual void PaintText(HDC hdc);
    virtual void PaintBorder(HDC hdc);
    virtual void PaintAfterTree(HDC hdc, const RECT& rcPaint);

    // Effect engine: values are kept, nothing is animated.
    virtual bool IsEffectsEnabled() const { return m_bEffectsEnabled; }
    virtual void SetEffectsEnabled(bool enable) { m_bEffectsEnabled = enable; }

    void Invalidate();
    void RequestLayout();
    void RequestParentLayout();
    // Starts true, so a newly built control reports that it needs an update until something clears
    // the flag.
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Takes a whole list of attributes at once, while SetAttribute takes a single name and value.
    void ApplyAttributeList(const char16_t* list);
    const CUiString& GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const char16_t* spec);
    void SetBorderRound(int cx, int cy);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    CUiString GetVirtualWnd() const;
    void SetVirtualWnd(const char16_t* name);
    // The render engine's image drawing over this control.
    bool DrawImage(HDC hdc, const char16_t* spec, const char16_t* modify = nullptr);
    // Returns a reference into the control itself, so it is valid only while the control lives.
    const RECT& GetPaintRect() const { return m_rcPaint; }

    // These getters return the stored colour as set; painting goes through GetAdjustColor instead,
    // so the two can differ when "colorhsl" is on.
    uint32_t GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(uint32_t color);
    uint32_t GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(uint32_t color);
    uint32_t GetBkColor3() const { return m_dwBackColor3; }
    void SetBkColor3(uint32_t color);
    uint32_t GetDisabledBkColor() const { return m_dwDisabledBkColor; }
    void SetDisabledBkColor(uint32_t color);
    uint32_t GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(uint32_t color);
    uint32_t GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(uint32_t color);
    bool IsColorHSL() const { return m_bColorHSL; }
    void SetColorHSL(bool hsl);
    // Only the single-number size is returned here; the per-side sizes live separately in
    // m_rcBorderSize and are read through GetBorderSides.
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int size);
    // This overload takes all four sides at once, while the four setters below change one side
    // each.
    void SetBorderSize(RECT sides);
    RECT GetBorderSides() const { return m_rcBorderSize; }
    void SetLeftBorderSize(int size);
    void SetTopBorderSize(int size);
    void SetRightBorderSize(int size);
    void SetBottomBorderSize(int size);
    int GetBorderStyle() const { return m_nBorderStyle; }
    void SetBorderStyle(int style);

    // Each source calls its subscribers in order and stops at the first one that answers false.
    CEventSource OnInit;
    CEventSource OnDestroy;
    CEventSource OnSize;
    CEventSource OnEvent;
    CEventSource OnNotify;

protected:
    // Sends a notification with this control as sender (needs a manager).
    void Notify(const char16_t* type, WPARAM wParam = 0, LPARAM lParam = 0);
    // A colour as painting uses it (the "colorhsl" adjustment).
    uint32_t GetAdjustColor(uint32_t color) const;
    // The item rectangle clipped by every ancestor; empty when hidden by one.
    bool ClipToAncestors(RECT& rc) const;

    // Only stored and read back; nothing in this class acts on it.
    bool m_bEffectsEnabled = false;
    CWindowManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CUiString m_sVirtualWnd;
    CUiString m_sName;
    // Cleared elsewhere once the control has been brought up to date; IsUpdateNeeded reads it.
    bool m_bUpdateNeeded = true;
    bool m_bMenuUsed = false;
    RECT m_rcItem;
    RECT m_rcPadding;
    SIZE m_cXY;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    // Layouts pass the maximum to ClampSize, so this default leaves sizes below 9999 uncapped.
    SIZE m_cxyMax{9999, 9999};
    bool m_bVisible = true;
    // A second visibility flag, kept apart from m_bVisible; SetVisible and SetParentVisible are
    // the two setters that match them.
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bRandom = false;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bSetPos = false;  // guards the size delegates against re-entry
    TRelativePos m_tRelativePos;
    CUiString m_sStyleName;
    CUiString m_sText;
    CUiString m_sToolTip;
    char16_t m_chShortcut = 0;
    CUiString m_sUserData;
    // Unsigned and pointer-sized, so it can hold a pointer value as well as a number.
    uintptr_t m_pTag = 0;
    uint32_t m_dwBackColor = 0;
    uint32_t m_dwBackColor2 = 0;
    uint32_t m_dwBackColor3 = 0;
    // The only colour field with a non-zero default; every other colour starts at 0.
    uint32_t m_dwDisabledBkColor = 0xFFF0F0F0;
    CUiString m_sBkImage;
    uint32_t m_dwBorderColor = 0;
    uint32_t m_dwFocusBorderColor = 0;
    bool m_bColorHSL = false;
    int m_nBorderSize = 0;
    int m_nBorderStyle = 0;
    SIZE m_cxyBorderRound;
    // The per-side border widths, kept beside the single m_nBorderSize.
    RECT m_rcBorderSize;
    RECT m_rcPaint;
};

}  // namespace UiLib
