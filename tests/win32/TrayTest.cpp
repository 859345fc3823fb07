// The notification-area icon under wine: the shell takes it, forgets it and
// gets it again on "TaskbarCreated"; the callback message's clicks; the menu
// tracked with TrackPopupMenuEx and its command; the icon's pixels.
#include "platform/win32/WinApi.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"
#include "tests/win32/LoopRun.h"
#include "platform/win32/IconImage.h"
#include "platform/win32/NotifyIconTray.h"

using namespace platform;
using platform::win32::NotifyIconTray;

using wintest::RunUntil;

namespace {

constexpr int kExit = 40001;

TrayIconImage Square(int side, uint32_t argb) {
    TrayIconImage i;
    i.width = side;
    i.height = side;
    i.argb.assign(static_cast<size_t>(side) * side, argb);
    return i;
}

// Whether the shell holds an icon of `owner` with the host's id: only then
// does it accept a change to it.
bool ShellHasIcon(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = NotifyIconTray::kIconId;
    data.uFlags = NIF_TIP;
    wcscpy(data.szTip, L"probe");
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

class TrayTest : public ::testing::Test {
protected:
    // The shell's window comes with wine's desktop, which the first window of
    // the session starts; the icon is given to it once it is there.
    void SetUp() override {
        ASSERT_TRUE(RunUntil(loop, [] { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }, 10000))
            << "no shell tray window in this session";
    }
    ITrayHost::Kind Add(ITrayHost::Callbacks callbacks = {}) {
        return tray.Add("Tavolen", {Square(16, 0xFF3366CC), Square(32, 0xFF3366CC)}, {{kExit, "退出"}},
                        std::move(callbacks));
    }

    EventLoop loop;
    NotifyIconTray tray;
};

}  // namespace

TEST_F(TrayTest, TheShellTakesTheIconAndGetsItAgainWhenTheTaskbarComesBack) {
    ASSERT_NE(tray.Window(), nullptr);
    ASSERT_EQ(Add(), ITrayHost::Kind::NotifyIcon) << "the shell refused the icon";
    EXPECT_EQ(tray.Current(), ITrayHost::Kind::NotifyIcon);
    EXPECT_TRUE(ShellHasIcon(tray.Window()));
    tray.SetToolTip("protection on");
    EXPECT_TRUE(ShellHasIcon(tray.Window()));

    // A restarted taskbar knows no icons until their programs add them again;
    // it says so to every top-level window.
    NOTIFYICONDATAW gone{};
    gone.cbSize = sizeof gone;
    gone.hWnd = tray.Window();
    gone.uID = NotifyIconTray::kIconId;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    ASSERT_FALSE(ShellHasIcon(tray.Window()));
    ASSERT_TRUE(SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0));
    EXPECT_TRUE(RunUntil(loop, [&] { return ShellHasIcon(tray.Window()); }));

    tray.Remove();
    EXPECT_EQ(tray.Current(), ITrayHost::Kind::None);
    EXPECT_FALSE(ShellHasIcon(tray.Window()));
    // Once removed, a new taskbar does not bring it back.
    SendMessageW(tray.Window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_FALSE(ShellHasIcon(tray.Window()));
}

TEST_F(TrayTest, ALeftButtonReleasedOnTheIconActivatesAndOtherMessagesDoNot) {
    int activated = 0;
    ITrayHost::Callbacks cb;
    cb.activate = [&] { ++activated; };
    Add(std::move(cb));
    const HWND w = tray.Window();
    // What the shell posts: the icon id, then the mouse message.
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_MOUSEMOVE);
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_LBUTTONDOWN);
    EXPECT_EQ(activated, 0);
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_LBUTTONUP);
    EXPECT_EQ(activated, 1);
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId + 1, WM_LBUTTONUP);
    EXPECT_EQ(activated, 1) << "another icon's message";
    // A double click is two releases: the window toggles twice.
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_LBUTTONUP);
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_LBUTTONDBLCLK);
    SendMessageW(w, WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_LBUTTONUP);
    EXPECT_EQ(activated, 3);
}

// With no X tray on the display, wine shows the icons in a window of its own
// (class __winex11_standalone_tray); a click on one there is posted to the
// icon's owner as the callback message, as the taskbar does on Windows.
TEST_F(TrayTest, AClickOnTheIconInTheShellsTrayWindowComesBackAsTheCallback) {
    int activated = 0;
    ITrayHost::Callbacks cb;
    cb.activate = [&] { ++activated; };
    ASSERT_EQ(Add(std::move(cb)), ITrayHost::Kind::NotifyIcon);
    HWND shell = nullptr;
    RunUntil(loop, [&] {
        shell = FindWindowW(L"__winex11_standalone_tray", nullptr);
        return shell && IsWindowVisible(shell);
    });
    ASSERT_TRUE(shell && IsWindowVisible(shell)) << "no tray window shows the icons";
    // The only icon sits in the first square of the window.
    RECT client{};
    GetClientRect(shell, &client);
    POINT at{client.bottom / 2, client.bottom / 2};
    ClientToScreen(shell, &at);
    SetCursorPos(at.x, at.y);
    const uint64_t settle = MonotonicMs() + 100;
    RunUntil(loop, [&] { return MonotonicMs() >= settle; });
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, click, sizeof(INPUT)), 2u);
    EXPECT_TRUE(RunUntil(loop, [&] { return activated == 1; }));
}

// The menu runs the system's own loop inside the right button's message; a
// second thread picks its item with the keyboard as a user would.
TEST_F(TrayTest, ARightButtonReleasedOpensTheMenuWhoseItemComesBackAsItsCommand) {
    std::vector<int> chosen;
    ITrayHost::Callbacks cb;
    cb.menuItem = [&](int id) { chosen.push_back(id); };
    Add(std::move(cb));
    SetCursorPos(600, 400);
    const DWORD ui = GetCurrentThreadId();
    bool menuSeen = false;
    std::thread user([&] {
        // The menu's window (class #32768) of the UI thread, once it is up.
        HWND menu = nullptr;
        for (int i = 0; i < 300 && !menu; ++i) {
            Sleep(10);
            for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, L"#32768", nullptr)) != nullptr;)
                if (GetWindowThreadProcessId(h, nullptr) == ui && IsWindowVisible(h)) menu = h;
        }
        menuSeen = menu != nullptr;
        if (!menu) return;
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    PostMessageW(tray.Window(), WM_TRAY_CALLBACK, NotifyIconTray::kIconId, WM_RBUTTONUP);
    RunUntil(loop, [&] { return !chosen.empty(); }, 5000);
    user.join();
    EXPECT_TRUE(menuSeen) << "no menu came up";
    EXPECT_EQ(chosen, std::vector<int>{kExit});
}

TEST(TrayIconImage, TheNearestPictureBecomesAnIconWithItsColoursAndAlpha) {
    const std::vector<TrayIconImage> images = {Square(16, 0xFF112233), Square(24, 0x80445566), Square(48, 0)};
    EXPECT_EQ(win32::NearestImage(images, 16), &images[0]);
    EXPECT_EQ(win32::NearestImage(images, 20), &images[1]) << "as near as 16: the larger one";
    EXPECT_EQ(win32::NearestImage(images, 40), &images[2]);
    TrayIconImage broken = Square(16, 0);
    broken.argb.pop_back();
    EXPECT_EQ(win32::NearestImage({broken}, 16), nullptr);
    EXPECT_FALSE(win32::IconFromImage(broken));

    TrayIconImage picture = Square(16, 0xFF112233);
    picture.argb[17] = 0x80445566;  // row 1, column 1
    picture.argb[255] = 0x00000000;
    win32::OwnedIcon icon = win32::IconFromImage(picture);
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    win32::OwnedBitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 16;
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(256);
    const HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, colour.get(), 0, 16, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(rows, 16);
    EXPECT_EQ(pixels, picture.argb);
}
