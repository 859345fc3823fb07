/*
 * Implements the skinned-window base. OnCreate turns the window frameless, initialises the manager
 * m_pm from the window's context, selects the skin source, builds the control tree and finally
 * calls InitWindow. HandleMessage offers each message to the shadow first. It then tries a fixed
 * handler table, HandleCustomMessage, the manager and the previous window procedure in turn,
 * stopping at the first that leaves handled true. Clicks reach OnClick through the static
 * notification map. OnWindowDestroyed undoes the filter and sink registrations that OnCreate made.
 */
#include "uilib/skin/WindowImplBase.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Region.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/ControlUI.h"
#include "uilib/core/UiTranslate.h"

namespace UiLib {

using namespace platform;

namespace {

using Handler = LRESULT (WindowImplBase::*)(uint32_t, WPARAM, LPARAM, bool&);

}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() {
    // Destroyed while the manager still exists, so that its messages find it.
    if (HWND w = GetHWND()) w->Destroy();
}

// Built once, on the first call; the table links to CNotifyPump's map as the next table after its
// single "click" entry.
const TNotifyTable* WindowImplBase::GetThisMessageMap() {
    static const TNotifyTableEntry entries[] = {
        NotifyEntry<WindowImplBase>(u"click", u"", &WindowImplBase::OnClick),
        NotifyEnd(),
    };
    static const TNotifyTable table{&CNotifyPump::GetThisMessageMap, entries};
    return &table;
}

const TNotifyTable* WindowImplBase::GetMessageMap() const { return GetThisMessageMap(); }

const char16_t* WindowImplBase::GetBaseClassName() const { return nullptr; }
unsigned WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }
void WindowImplBase::InitWindow() {}
UILIB_RESOURCETYPE WindowImplBase::GetResourceType() const { return UIRES_FILE; }
CUiString WindowImplBase::GetZipFileName() const { return {}; }
int WindowImplBase::GetResourceId() const { return 0; }
void WindowImplBase::Notify(TNotifyMsg& msg) { NotifyPump(msg); }
CControlUI* WindowImplBase::CreateControl(const char16_t*) { return nullptr; }

// As a pre-message filter it claims nothing, so the manager goes on with its own handling of every
// message.
LRESULT WindowImplBase::ProcessMessage(uint32_t, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

void WindowImplBase::OnClick(TNotifyMsg& msg) {
    const CUiString name = msg.pSender ? msg.pSender->GetName() : CUiString();
    // Names are compared exactly, and a null sender gives an empty name that matches none of them.
    // Close is posted with IDCLOSE, so it runs after this notification returns; the other three
    // are sent and act at once.
    if (name == u"closebtn") {
        if (HWND w = GetHWND()) w->PostMessage(WM_CLOSE, IDCLOSE, 0);
    } else if (name == u"minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == u"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == u"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT WindowImplBase::HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // The shadow follows its parent (it hooks the parent's procedure).
    m_pm.GetShadow()->OnParentMessage(msg, wParam, lParam);
    struct Row {
        uint32_t msg;
        Handler handler;
    };
    // Linear scan where each message appears once; messages not listed skip straight to
    // HandleCustomMessage.
    static const Row kTable[] = {
        {WM_CREATE, &WindowImplBase::OnCreate},
        {WM_CLOSE, &WindowImplBase::OnClose},
        {WM_DESTROY, &WindowImplBase::OnDestroy},
        {WM_NCACTIVATE, &WindowImplBase::OnNcActivate},
        {WM_NCCALCSIZE, &WindowImplBase::OnNcCalcSize},
        {WM_NCPAINT, &WindowImplBase::OnNcPaint},
        {WM_NCHITTEST, &WindowImplBase::OnNcHitTest},
        {WM_GETMINMAXINFO, &WindowImplBase::OnGetMinMaxInfo},
        {WM_MOUSEWHEEL, &WindowImplBase::OnMouseWheel},
        {WM_MOUSEHOVER, &WindowImplBase::OnMouseHover},
        {WM_SIZE, &WindowImplBase::OnSize},
        {WM_CHAR, &WindowImplBase::OnChar},
        {WM_SYSCOMMAND, &WindowImplBase::OnSysCommand},
        {WM_KEYDOWN, &WindowImplBase::OnKeyDown},
        {WM_KILLFOCUS, &WindowImplBase::OnKillFocus},
        {WM_SETFOCUS, &WindowImplBase::OnSetFocus},
        {WM_LBUTTONDOWN, &WindowImplBase::OnLButtonDown},
        {WM_LBUTTONUP, &WindowImplBase::OnLButtonUp},
        {WM_MOUSEMOVE, &WindowImplBase::OnMouseMove},
    };
    bool handled = false;
    for (const Row& row : kTable) {
        if (row.msg != msg) continue;
        // handled starts true, so a handler that never touches it (OnNcCalcSize, OnNcPaint,
        // OnNcHitTest, OnCreate) ends dispatch with its result. A handler that clears it falls
        // through to the later stages instead.
        handled = true;
        const LRESULT result = (this->*row.handler)(msg, wParam, lParam, handled);
        if (handled) return result;
        break;
    }
    handled = false;
    const LRESULT custom = HandleCustomMessage(msg, wParam, lParam, handled);
    if (handled) return custom;
    LRESULT result = 0;
    // Whatever the manager does not take goes to the previous window procedure.
    if (m_pm.ProcessMessage(msg, wParam, lParam, result)) return result;
    return CallPreviousProc(msg, wParam, lParam);
}

// Drops the filter and notify sink added in OnCreate and hands the root control to the manager's
// delayed cleanup. When the skin never built there is no root, and only the removals run.
void WindowImplBase::OnWindowDestroyed(HWND) {
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifySink(this);
    if (CControlUI* root = m_pm.GetRoot()) m_pm.CollectDelayedCleanup(root);
}

// Each default below reports the message unhandled and returns 0, so HandleMessage passes it on to
// the later stages.
#define UILIB_UNHANDLED(Name)                                                      \
    LRESULT WindowImplBase::Name(uint32_t, WPARAM, LPARAM, bool& handled) {       \
        handled = false;                                                            \
        return 0;                                                                   \
    }
UILIB_UNHANDLED(OnClose)
UILIB_UNHANDLED(OnDestroy)
UILIB_UNHANDLED(OnMouseWheel)
UILIB_UNHANDLED(OnMouseHover)
UILIB_UNHANDLED(OnChar)
UILIB_UNHANDLED(OnKeyDown)
UILIB_UNHANDLED(OnKillFocus)
UILIB_UNHANDLED(OnSetFocus)
UILIB_UNHANDLED(OnLButtonDown)
UILIB_UNHANDLED(OnLButtonUp)
UILIB_UNHANDLED(OnMouseMove)
UILIB_UNHANDLED(HandleCustomMessage)
#undef UILIB_UNHANDLED

LRESULT WindowImplBase::OnNcActivate(uint32_t, WPARAM wParam, LPARAM, bool& handled) {
    HWND w = GetHWND();
    // While minimized, the message is also left to the later stages. Either way the result is 1
    // when wParam is 0 and 0 otherwise.
    if (w && w->IsIconic()) handled = false;
    return wParam == 0 ? 1 : 0;
}

LRESULT WindowImplBase::OnNcCalcSize(uint32_t, WPARAM, LPARAM, bool&) {
    // The whole window is client area; X reports no frame to calculate.
    HWND w = GetHWND();
    // The result depends only on whether the window is zoomed; without a window it is 0.
    return w && w->IsZoomed() ? 0x300 : 0;
}

LRESULT WindowImplBase::OnNcPaint(uint32_t, WPARAM, LPARAM, bool&) { return 0; }

// The edges are checked against the size box first, and zoomed windows skip that step. For
// example, with client 0,0,400,300 and a box of 4 on each side, (2,2) gives HTTOPLEFT, (200,2)
// gives HTTOP and (398,150) gives HTRIGHT, since 398 > 396.
LRESULT WindowImplBase::HitTestWithClasses(LPARAM lParam, std::initializer_list<const char16_t*> clientClasses) {
    HWND w = GetHWND();
    if (!w) return HTCLIENT;
    const POINT pt = w->ScreenToClient({GetXLParam(lParam), GetYLParam(lParam)});
    const RECT rc = w->GetClientRect();
    if (!w->IsZoomed()) {
        const RECT box = m_pm.GetSizeBox();
        if (pt.y < rc.top + box.top) {
            if (pt.x < rc.left + box.left) return HTTOPLEFT;
            if (pt.x > rc.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rc.bottom - box.bottom) {
            if (pt.x < rc.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > rc.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rc.left + box.left) return HTLEFT;
        if (pt.x > rc.right - box.right) return HTRIGHT;
    }
    const RECT caption = m_pm.GetCaptionRect();
    // Caption left and right are insets from the client edges, while top and bottom are compared
    // as coordinates. A point outside this band, or with no control under it, stays client area.
    if (pt.x < rc.left + caption.left || pt.x >= rc.right - caption.right || pt.y < caption.top ||
        pt.y >= caption.bottom)
        return HTCLIENT;
    CControlUI* control = m_pm.FindControl(pt);
    if (!control) return HTCLIENT;
    const CUiString cls = control->GetClass();
    for (const char16_t* name : clientClasses)
        if (cls.CompareNoCase(name) == 0) return HTCLIENT;
    return HTCAPTION;
}

LRESULT WindowImplBase::OnNcHitTest(uint32_t, WPARAM, LPARAM lParam, bool&) {
    return HitTestWithClasses(lParam, {u"ButtonUI", u"OptionUI", u"TextUI", u"SliderUI"});
}

LRESULT WindowImplBase::OnGetMinMaxInfo(uint32_t, WPARAM, LPARAM, bool& handled) {
    // X has no tracking-size message; the sizes stay with the manager.
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSize(uint32_t, WPARAM wParam, LPARAM, bool& handled) {
    HWND w = GetHWND();
    if (w && wParam != SIZE_MINIMIZED && !w->IsIconic()) {
        const RECT rc = w->GetWindowRect();
        const SIZE corner = m_pm.GetRoundCorner();
        // The region is one pixel wider and taller than the window, with the manager's corner
        // radii. For example, a 400x300 window gets the rounded rectangle 0,0,401,301. Skipped
        // while minimized; handled stays false, so later stages still see the size.
        w->SetRegion(RoundRectRegion({0, 0, rc.Width() + 1, rc.Height() + 1}, corner.cx, corner.cy));
    }
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Close becomes a WM_CLOSE sent to this window and returns 0 without reaching the previous
    // procedure.
    if (wParam == SC_CLOSE) {
        SendMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    HWND w = GetHWND();
    const bool wasZoomed = w && w->IsZoomed();
    const LRESULT result = CallPreviousProc(msg, wParam, lParam);
    w = GetHWND();
    if (w && wasZoomed != w->IsZoomed()) {
        CControlUI* maxBtn = m_pm.FindControl(u"maxbtn");
        CControlUI* restoreBtn = m_pm.FindControl(u"restorebtn");
        if (maxBtn && restoreBtn) {
            // Both buttons must exist. After a restore (wasZoomed true), maxbtn shows and
            // restorebtn hides; after maximizing it is the reverse.
            maxBtn->SetVisible(wasZoomed);
            restoreBtn->SetVisible(!wasZoomed);
        }
    }
    // The low four bits are masked off before comparing. A restore is reported unhandled, so
    // HandleMessage also passes it to the stages after the table.
    if ((wParam & 0xFFF0) == SC_RESTORE) handled = false;
    return result;
}

LRESULT WindowImplBase::OnCreate(uint32_t, WPARAM, LPARAM, bool&) {
    HWND w = GetHWND();
    if (!w) return 0;
    // Frameless: the window becomes its former client area, at the origin;
    // the program places it afterwards.
    const RECT client = w->GetClientRect();
    w->SetWindowPos(HWND_TOP, client.left, client.top, client.Width(), client.Height(), SWP_FRAMECHANGED);

    CUiContext* context = GetContext();
    m_pm.Init(w, context);
    // The manager must be initialised with the window and context before filters are added or a
    // tree is built against it.
    m_pm.AddPreMessageFilter(this);

    CSkinSource& source = context->skin;
    // The root is set only when empty, so a root chosen earlier by the program or another window
    // is kept.
    if (source.GetSkinRoot().IsEmpty())
        source.SetSkinRoot((CSkinSource::GetModuleDirectory() + GetSkinFolder()).GetData());
    switch (GetResourceType()) {
        case UIRES_ZIPFILE: source.SetSkinArchive(GetZipFileName().GetData()); break;
        case UIRES_ZIPRESOURCE:
            // A missing or empty resource ends creation here: no tree is built, no notify sink is
            // added and InitWindow never runs.
            if (!source.UseResourceArchive(GetResourceId())) return 0;
            break;
        default: break;
    }

    CDialogBuilder builder;
    const CUiString skin = GetSkinFile();
    // For UIRES_RESOURCE the skin file name is read as a number and only its low 16 bits are kept;
    // for example, 70000 becomes 4464.
    CControlUI* root = GetResourceType() == UIRES_RESOURCE
                           ? builder.Create(ParseInt(skin.GetData()) & 0xFFFF, u"xml", this, &m_pm)
                           : builder.Create(skin.GetData(), this, &m_pm);
    if (!root) {
        const CUiString message = TranslateText(kSkinLoadFailed);
        // The context's fatal handler shows the message when one is set; otherwise it goes to
        // stderr as UTF-8.
        if (context->fatal)
            context->fatal(message.GetData(), u"UiLib");
        else
            std::fprintf(stderr, "UiLib: %s\n", message.ToUtf8().c_str());
        // Ends here, mid-creation: no destructor may run against the
        // half-made window.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // InitWindow runs last, after the tree is attached and the sink added, so overrides can find
    // controls and receive notifications.
    m_pm.AttachRoot(root);
    m_pm.AddNotifySink(this);
    InitWindow();
    return 0;
}

}  // namespace UiLib
