#include "platform/win32/NotifyIconTray.h"

#include <shellapi.h>

#include <algorithm>

#include "platform/win32/IconImage.h"
#include "platform/win32/RegistryStore.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kTrayClass[] = L"TavolenTray";

// Fills what every call names: the owner window and the icon id.
NOTIFYICONDATAW IconRecord(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = NotifyIconTray::kIconId;
    return data;
}

}  // namespace

NotifyIconTray::NotifyIconTray() {
    if (!EnsureWindowClass(kTrayClass, WindowProc)) return;
    // Top-level, though never shown: "TaskbarCreated" is broadcast to
    // top-level windows only.
    window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kTrayClass, L"Tavolen", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this));
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    // A program running with higher rights than the shell hears it too.
    if (window_ && taskbarCreated_) ChangeWindowMessageFilterEx(window_.get(), taskbarCreated_, MSGFLT_ALLOW, nullptr);
}

NotifyIconTray::~NotifyIconTray() {
    Remove();
    if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

ITrayHost::Kind NotifyIconTray::Add(const std::string& title, std::vector<TrayIconImage> icons,
                                    std::vector<TrayMenuItem> menu, Callbacks callbacks) {
    if (wanted_ || !window_) return Current();
    title_ = title;
    menu_ = std::move(menu);
    callbacks_ = std::move(callbacks);
    if (const TrayIconImage* image = NearestImage(icons, GetSystemMetrics(SM_CXSMICON))) icon_ = IconFromImage(*image);
    wanted_ = true;
    shown_ = AddToShell();
    return Current();
}

bool NotifyIconTray::AddToShell() {
    NOTIFYICONDATAW data = IconRecord(window_.get());
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAY_CALLBACK;
    data.hIcon = icon_.get();
    const std::wstring tip = TipText();
    std::copy(tip.begin(), tip.end(), data.szTip);
    return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void NotifyIconTray::Remove() {
    if (shown_) {
        NOTIFYICONDATAW data = IconRecord(window_.get());
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    shown_ = false;
    wanted_ = false;
    icon_.reset();
}

ITrayHost::Kind NotifyIconTray::Current() const { return shown_ ? Kind::NotifyIcon : Kind::None; }

void NotifyIconTray::SetToolTip(const std::string& text) {
    if (text == toolTip_) return;
    toolTip_ = text;
    if (!shown_) return;
    NOTIFYICONDATAW data = IconRecord(window_.get());
    data.uFlags = NIF_TIP;
    const std::wstring tip = TipText();
    std::copy(tip.begin(), tip.end(), data.szTip);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

// The title, and the line below it: at most what the record holds, never
// half of a surrogate pair.
std::wstring NotifyIconTray::TipText() const {
    std::wstring tip = WideFromUtf8(toolTip_.empty() ? title_ : title_ + "\n" + toolTip_);
    constexpr size_t kMax = sizeof(NOTIFYICONDATAW::szTip) / sizeof(wchar_t) - 1;
    if (tip.size() > kMax) {
        tip.resize(kMax);
        if (tip.back() >= 0xD800 && tip.back() <= 0xDBFF) tip.pop_back();
    }
    return tip;
}

LRESULT CALLBACK NotifyIconTray::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<NotifyIconTray*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->window_.get() == hwnd) return self->OnMessage(msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT NotifyIconTray::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TRAY_CALLBACK) {
        // The classic protocol: the icon id first, then the mouse message.
        if (wParam != kIconId || !wanted_) return 0;
        const int mouse = LoWord(static_cast<uintptr_t>(lParam));
        if (mouse == static_cast<int>(WM_LBUTTONUP) && callbacks_.activate) callbacks_.activate();
        if (mouse == static_cast<int>(WM_RBUTTONUP)) ShowMenu();
        return 0;
    }
    if (msg == WM_COMMAND) {
        // A menu's command: the item's id in the low word, 0 above it.
        if (HiWord(wParam) == 0 && callbacks_.menuItem) callbacks_.menuItem(LoWord(wParam));
        return 0;
    }
    if (taskbarCreated_ && msg == taskbarCreated_) {
        if (wanted_) shown_ = AddToShell();
        return 0;
    }
    return DefWindowProcW(window_.get(), msg, wParam, lParam);
}

void NotifyIconTray::ShowMenu() {
    if (menu_.empty()) return;
    OwnedMenu menu(CreatePopupMenu());
    if (!menu) return;
    for (const TrayMenuItem& item : menu_)
        AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(item.id), WideFromUtf8(item.label).c_str());
    POINT at{};
    GetCursorPos(&at);
    // The menu closes when the user clicks elsewhere only if its owner is
    // the foreground window; the empty message after it lets a second
    // opening work at once.
    SetForegroundWindow(window_.get());
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    TrackPopupMenuEx(menu.get(), align | TPM_RIGHTBUTTON, at.x, at.y, window_.get(), nullptr);
    PostMessageW(window_.get(), WM_NULL, 0, 0);
}

}  // namespace platform::win32
