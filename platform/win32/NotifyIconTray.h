#pragma once
// The notification-area icon on Windows: Shell_NotifyIconW with icon id 103
// and callback message 2032 on a hidden window of the host's own, which
// also gets the menu's command and the shell's "TaskbarCreated" (the
// taskbar started again and forgot every icon: the icon is added again).
// A left button released on the icon activates; a right one opens the menu
// with TrackPopupMenuEx at the pointer, its chosen item reported by id.
// The shell draws the tooltip: the title, and the line below it when set.
// Lives on the UI thread.
#include "platform/win32/GdiHandles.h"

#include <string>
#include <vector>

#include "platform/TrayHost.h"
#include "platform/win32/WindowHandle.h"

namespace platform::win32 {

class NotifyIconTray : public ITrayHost {
public:
    static constexpr UINT kIconId = 103;

    NotifyIconTray();
    ~NotifyIconTray() override;
    NotifyIconTray(const NotifyIconTray&) = delete;
    NotifyIconTray& operator=(const NotifyIconTray&) = delete;

    // NotifyIcon when the shell took the icon; None when no taskbar runs
    // yet, in which case the icon comes when one announces itself.
    Kind Add(const std::string& title, std::vector<TrayIconImage> icons, std::vector<TrayMenuItem> menu,
             Callbacks callbacks) override;
    void Remove() override;
    Kind Current() const override;
    void SetToolTip(const std::string& text) override;

    // The window the shell talks to (the icon's owner).
    HWND Window() const { return window_.get(); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    bool AddToShell();
    void ShowMenu();
    std::wstring TipText() const;

    OwnedWindow window_;
    UINT taskbarCreated_ = 0;
    OwnedIcon icon_;
    std::string title_;
    std::string toolTip_;
    std::vector<TrayMenuItem> menu_;
    Callbacks callbacks_;
    bool wanted_ = false;  // between Add and Remove
    bool shown_ = false;   // the shell has it
};

}  // namespace platform::win32
