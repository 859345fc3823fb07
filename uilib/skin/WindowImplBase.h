#pragma once
// WindowImplBase: the skinned-window base the program's windows derive
// from. It owns the window's manager, builds the skin when the window is
// created, makes the frameless window draggable by its caption area and
// sizable by its size box, handles the system buttons by name and routes
// notifications through its notification map.
#include <functional>

#include "i18n/Translate.h"
#include "uilib/core/MessageFilterUI.h"
#include "uilib/core/NotifyPump.h"
#include "uilib/core/NotifyUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/core/WindowWnd.h"
#include "uilib/skin/DialogBuilder.h"
#include "uilib/skin/SkinSource.h"

namespace UiLib {

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    // The message a window shows (in the interface language) when its skin
    // does not build, before the process ends with code 1; the context's
    // fatal handler shows it.
    static constexpr const char* kSkinLoadFailed = N_("加载资源文件失败");

    WindowImplBase();
    ~WindowImplBase() override;

    CWindowManagerUI& GetManager() { return m_pm; }

    virtual void InitWindow();
    virtual void OnClick(TNotifyMsg& msg);
    virtual CUiString GetSkinFolder() = 0;
    virtual CUiString GetSkinFile() = 0;
    virtual UILIB_RESOURCETYPE GetResourceType() const;
    virtual CUiString GetZipFileName() const;
    virtual int GetResourceId() const;

    void Notify(TNotifyMsg& msg) override;
    LRESULT ProcessMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    CControlUI* CreateControl(const char16_t* className) override;

    static const TNotifyTable* GetThisMessageMap();

protected:
    const char16_t* GetBaseClassName() const override;
    unsigned GetClassStyle() const override;
    LRESULT HandleMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void OnWindowDestroyed(HWND window) override;
    const TNotifyTable* GetMessageMap() const override;

    virtual LRESULT OnClose(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnDestroy(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcActivate(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcCalcSize(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcPaint(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcHitTest(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnGetMinMaxInfo(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseWheel(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseHover(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSize(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnChar(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSysCommand(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnCreate(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKeyDown(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKillFocus(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSetFocus(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonDown(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonUp(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseMove(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT HandleCustomMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled);

    // The caption-area rule of OnNcHitTest: inside the caption, a control
    // of one of these classes (compared without case) keeps the point
    // client area, anything else drags the window.
    LRESULT HitTestWithClasses(LPARAM lParam, std::initializer_list<const char16_t*> clientClasses);

    CWindowManagerUI m_pm;
};

}  // namespace UiLib
