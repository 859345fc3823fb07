// The four skins of the program built into real windows, and a user's
// input: on a private Xvfb with XTest, and on the headless back-end with
// injected input, which must behave alike.
// gtest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>
#include <memory>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "tests/support/XvfbServer.h"
#include "tests/uilib/SkinWindow.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/controls/SliderUI.h"
#include "uilib/core/AnimationTabLayoutUI.h"

using namespace uitest;

// Each test runs once per back-end. SetUp starts the display first, so TearDown always has
// something to stop. On X11 it then opens `probe`, a second client connection used only to fake
// input through XTest; on the headless back-end `probe` stays null and input goes through
// `display.headless` instead.
class SkinWindows : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Start(GetParam()));
        if (!display.headless) {
            probe = XOpenDisplay(nullptr);
            ASSERT_NE(probe, nullptr);
        }
        // The skip comes after the display has started. gtest still runs TearDown for a skipped
        // test, so the display is stopped and `probe` is closed either way.
        if (!res::FindResource("ZIPRES", 105).data) GTEST_SKIP() << "no skin archive linked";
    }
    void TearDown() override {
        // Windows must be destroyed before `display.Stop()`, which expects every window made on
        // the display to be gone already.
        windows.clear();
        if (probe) XCloseDisplay(probe);
        display.Stop();
    }
    // The fixture owns every window it opens, so windows opened by one test stay alive together
    // until TearDown.
    SkinWindow* Open(const char16_t* file, const char16_t* title) {
        windows.push_back(std::make_unique<SkinWindow>(file));
        SkinWindow* w = windows.back().get();
        EXPECT_TRUE(w->Open(*display.context, title));
        w->ShowWindow(true, false);
        // If `windowinit` does not arrive within the 3 s default, only the expectation fails; the
        // window is still returned. The following 100 ms pump lets queued work run before the test
        // reads controls or pixels.
        EXPECT_TRUE(PumpUntil([&] { return !w->recorder.Seen("windowinit").empty(); }));
        Pump(100);
        return w;
    }
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) { return display.PumpUntil(pred, timeoutMs); }
    void Pump(int ms) { display.Pump(ms); }
    // Screen coordinates. Headless input goes to the window under the
    // point, else (the pointer outside) to the last window it went to.
    void MoveTo(int x, int y) {
        // Windows are checked in opening order and each one containing the point overwrites
        // `pointerWindow`, so the last opened window wins where windows overlap. A point outside
        // every window keeps the previous target. The point is converted to that window's client
        // coordinates.
        if (display.headless) {
            for (auto& w : windows)
                if (w->GetHWND() && w->GetHWND()->GetWindowRect().Contains({x, y})) pointerWindow = w->GetHWND();
            if (pointerWindow) display.headless->MoveTo(pointerWindow->Id(), pointerWindow->ScreenToClient({x, y}));
        } else {
            // In XTest, screen -1 means the screen the pointer is on. `XSync` flushes the request
            // and waits until the server has processed it, so the program can see the motion
            // during the pump that follows.
            XTestFakeMotionEvent(probe, -1, x, y, CurrentTime);
            XSync(probe, False);
        }
        // Each input step pumps 30 ms so the program handles the event before the next step is
        // sent.
        Pump(30);
    }
    void Button(bool down) {
        if (display.headless) {
            if (pointerWindow) {
                // Headless press and release happen at the cursor position the headless system
                // last recorded, that is, wherever the last `MoveTo` left it.
                const POINT at = pointerWindow->ScreenToClient(display.headless->GetCursorPos());
                if (down)
                    display.headless->Press(pointerWindow->Id(), at);
                else
                    display.headless->Release(pointerWindow->Id(), at);
            }
        } else {
            // Button 1 is passed with `down` as the press flag: true presses, false releases.
            XTestFakeButtonEvent(probe, 1, down, CurrentTime);
            XSync(probe, False);
        }
        Pump(30);
    }
    void ClickAt(int x, int y) {
        MoveTo(x, y);
        Button(true);
        Button(false);
    }
    // The centre of a control on the screen.
    static POINT ScreenCentre(SkinWindow* w, CControlUI* c) {
        // The result is the window's client origin on screen plus the midpoint of the control's
        // client rectangle. With integer halving, left 75 and right 125 give 100.
        const POINT origin = w->GetHWND()->ClientToScreen({0, 0});
        const RECT& r = c->GetPos();
        return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
    }

    SkinDisplay display;
    std::vector<std::unique_ptr<SkinWindow>> windows;
    Display* probe = nullptr;
    // Used only on the headless back-end: it holds the window that the last `MoveTo` landed in,
    // which `Button` also targets.
    platform::NativeWindow* pointerWindow = nullptr;
};

// Every `TEST_P` below runs twice, on X11 and on Headless, with test names taken from
// `BackendName`.
INSTANTIATE_TEST_SUITE_P(Backends, SkinWindows, ::testing::Values(Backend::X11, Backend::Headless), BackendName);

TEST_P(SkinWindows, SettingsWindowComesUpOnItsProtectionPage) {
    SkinWindow* w = Open(u"Setting.xml", u"Tavolen设置窗");
    EXPECT_EQ(w->GetHWND()->GetClientRect(), (RECT{0, 0, 610, 360}));
    EXPECT_EQ(w->inits, 1);
    auto* tab = static_cast<CAnimationTabLayoutUI*>(w->Find(u"LeftTab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(w->Find(u"slider1")->IsVisible());
    EXPECT_FALSE(w->Find(u"txt_tongjixinxi")->IsVisible());
    EXPECT_TRUE(static_cast<COptionUI*>(w->Find(u"optHuyan"))->IsSelected());
    EXPECT_TRUE(static_cast<COptionUI*>(w->Find(u"opt_yanse1"))->IsSelected());
    EXPECT_EQ(static_cast<CSliderUI*>(w->Find(u"slider1"))->GetValue(), 50);
    EXPECT_EQ(w->Find(u"slider1")->GetPos(), (RECT{156, 166, 544, 184}));
    // The left bar's colour, the right area's grey.
    EXPECT_EQ(w->BufferPixel(45, 20), 0xFF4FB6ABu);
    EXPECT_EQ(w->BufferPixel(300, 340), 0xFFEBEBEBu);
}

TEST_P(SkinWindows, ToolWindowHasTransparentCornersAndItsButtons) {
    SkinWindow* w = Open(u"tool.xml", u"Tavolen工具窗");
    EXPECT_EQ(w->GetHWND()->GetClientRect(), (RECT{0, 0, 200, 77}));
    EXPECT_EQ(w->Find(u"ModeText")->GetText(), CUiString(u"智能模式"));
    EXPECT_EQ(w->Find(u"ButtonT3")->GetPos(), (RECT{75, 24, 125, 74}));
    // Shifting right by 24 keeps only the alpha byte: 0 is fully transparent and 0x80 is
    // half-transparent.
    EXPECT_EQ(w->BufferPixel(0, 0) >> 24, 0u);     // above the background image, outside the mode text
    EXPECT_EQ(w->BufferPixel(60, 10) >> 24, 0x80u);  // the half-white mode text strip
}

TEST_P(SkinWindows, BubbleAndReminderBuildAtTheirSizes) {
    SkinWindow* bubble = Open(u"boolean.xml", u"Tavolen气泡窗口");
    EXPECT_EQ(bubble->GetHWND()->GetClientRect(), (RECT{0, 0, 102, 93}));
    for (const char16_t* name : {u"opt_qidong", u"opt_tixing", u"opt_fuchuang"})
        EXPECT_FALSE(static_cast<COptionUI*>(bubble->Find(name))->IsSelected());
    EXPECT_EQ(bubble->BufferPixel(0, 0), 0u);  // rounded corners stay transparent
    EXPECT_EQ(bubble->BufferPixel(101, 92), 0u);
    // The reminder is a second window while the bubble is still open. Both live until TearDown.
    SkinWindow* reminder = Open(u"pilaotixing.xml", u"Tavolen疲劳提醒");
    EXPECT_EQ(reminder->BufferPixel(0, 0), 0u);
    EXPECT_EQ(reminder->GetHWND()->GetClientRect(), (RECT{0, 0, 220, 270}));
    EXPECT_EQ(reminder->Find(u"btn_ybjc")->GetText(), CUiString(u"眼保健操"));
}

TEST_P(SkinWindows, BubbleToggleClickedThroughXTest) {
    SkinWindow* w = Open(u"boolean.xml", u"Tavolen气泡窗口");
    auto* toggle = static_cast<COptionUI*>(w->Find(u"opt_qidong"));
    const POINT p = ScreenCentre(w, toggle);
    ClickAt(p.x, p.y);
    // Selection is polled rather than checked straight away, because it may change only after
    // further pumping.
    EXPECT_TRUE(PumpUntil([&] { return toggle->IsSelected(); }));
    EXPECT_EQ(w->recorder.Seen("click"), std::vector<std::string>{"click:opt_qidong"});
    EXPECT_EQ(w->recorder.Seen("selectchanged"), std::vector<std::string>{"selectchanged:opt_qidong"});
}

TEST_P(SkinWindows, SettingsButtonAndSliderThroughXTest) {
    SkinWindow* w = Open(u"Setting.xml", u"Tavolen设置窗");
    // Pressed, dragged off and released: no click.
    const POINT exit = ScreenCentre(w, w->Find(u"btnExit"));
    MoveTo(exit.x, exit.y);
    Button(true);
    MoveTo(exit.x, exit.y + 80);
    Button(false);
    EXPECT_TRUE(w->recorder.Seen("click").empty());
    ClickAt(exit.x, exit.y);
    EXPECT_EQ(w->recorder.Seen("click"), std::vector<std::string>{"click:btnExit"});

    auto* slider = static_cast<CSliderUI*>(w->Find(u"slider1"));
    const RECT thumb = slider->GetThumbRect();
    const POINT origin = w->GetHWND()->ClientToScreen({0, 0});
    MoveTo(origin.x + (thumb.left + thumb.right) / 2, origin.y + (thumb.top + thumb.bottom) / 2);
    Button(true);
    // At value 50 the thumb centre is near x = (156 + 544) / 2 = 350. Moving to x = 400 inside the
    // slider's 166 to 184 band should therefore raise the value while the button is still held.
    MoveTo(origin.x + 400, origin.y + 175);
    EXPECT_GT(slider->GetValue(), 50);
    EXPECT_TRUE(w->recorder.Seen("valuechanged").empty()) << "reported while dragging";
    // x = 700 lies past the 610-wide client area. The value stays at the maximum of 100 instead of
    // going beyond it.
    MoveTo(origin.x + 700, origin.y + 175);
    EXPECT_EQ(slider->GetValue(), 100);
    Button(false);
    // Exactly one `valuechanged` is expected, and it comes only with the release that ends the
    // drag.
    EXPECT_EQ(w->recorder.Seen("valuechanged"), std::vector<std::string>{"valuechanged:slider1"});
    EXPECT_EQ(slider->GetValue(), 100);
}

TEST_P(SkinWindows, ColourOptionsSelectWithinTheirGroup) {
    SkinWindow* w = Open(u"Setting.xml", u"Tavolen设置窗");
    auto* green = static_cast<COptionUI*>(w->Find(u"opt_yanse3"));
    const POINT p = ScreenCentre(w, green);
    ClickAt(p.x, p.y);
    EXPECT_TRUE(green->IsSelected());
    // Selecting one option in the group deselects the one chosen before. Only the newly selected
    // option reports `selectchanged`.
    EXPECT_FALSE(static_cast<COptionUI*>(w->Find(u"opt_yanse1"))->IsSelected());
    EXPECT_EQ(w->recorder.Seen("selectchanged"), std::vector<std::string>{"selectchanged:opt_yanse3"});
}

TEST_P(SkinWindows, AnimatedPageSlidesInOnTheWindowTimer) {
    SkinWindow* w = Open(u"Setting.xml", u"Tavolen设置窗");
    auto* tab = static_cast<CAnimationTabLayoutUI*>(w->Find(u"LeftTab"));
    const RECT target = tab->GetPos();
    ASSERT_TRUE(tab->AnimateSelectItem(2));
    // The slide is expected to take exactly 16 window-timer ticks. The extra 50 ms pump then shows
    // that no further ticks follow and the tab is back at its laid-out position.
    EXPECT_TRUE(PumpUntil([&] { return w->recorder.Seen("timer").size() >= 16; }));
    Pump(50);
    EXPECT_EQ(tab->GetPos(), target);
    EXPECT_EQ(w->recorder.Seen("timer").size(), 16u);
    EXPECT_TRUE(w->Find(u"btn_clk_to1")->IsVisible());
}

// Records what the manager asks of the program's tooltip window.
struct TooltipLog : public UiLib::ITooltipPresenter {
    void ShowTooltip(platform::NativeWindow*, const CUiString& text, const RECT&) override {
        shown = text;
        visible = true;
    }
    void HideTooltip() override { visible = false; }
    CUiString shown;
    bool visible = false;
};

TEST_P(SkinWindows, HoverShowsTheTooltipAndAClickSilencesItUntilThePointerLeaves) {
    TooltipLog log;
    display.context->tooltip = &log;
    SkinWindow* w = Open(u"Setting.xml", u"Tavolen设置窗");
    const POINT gear = ScreenCentre(w, w->Find(u"btnSetting"));
    MoveTo(gear.x, gear.y);
    EXPECT_TRUE(PumpUntil([&] { return log.visible; }));
    EXPECT_EQ(log.shown, CUiString(u"设置"));
    Button(true);
    EXPECT_FALSE(log.visible);
    Button(false);
    // The pointer rests on the gear after the click, twitching a little: the
    // hint must not come back over what the click opened.
    MoveTo(gear.x + 1, gear.y);
    // Each pump lasts 700 ms, long enough for the hint to have reappeared if a small move re-armed
    // it.
    Pump(700);
    MoveTo(gear.x + 2, gear.y + 1);
    Pump(700);
    EXPECT_FALSE(log.visible);
    // Once the pointer has left the control, hovering it again shows the hint.
    const POINT away = ScreenCentre(w, w->Find(u"optHuyan"));
    MoveTo(away.x, away.y);
    Pump(100);
    // Clearing the flag means the wait below can succeed only on a new show, not on an old one.
    log.visible = false;
    MoveTo(gear.x, gear.y);
    EXPECT_TRUE(PumpUntil([&] { return log.visible && log.shown == CUiString(u"设置"); }));
    // `log` lives on this function's stack while the context lives on into TearDown, so the
    // pointer is cleared before `log` goes out of scope.
    display.context->tooltip = nullptr;
}

TEST(SkinWindowDeath, ASkinThatDoesNotBuildEndsTheProcess) {
    // The "fast" style forks without re-executing. The Xvfb started in this process therefore
    // serves the child, and `std::exit(0)` is reached only if `Open` returns, which would make the
    // expected exit code 1 fail.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The server belongs to this process; the forked child only connects
    // (a re-executed child would start its own, which outlives it).
    testsupport::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Ok());
    xvfb.Export();
    EXPECT_EXIT(
        {
            platform::EventLoop loop;
            platform::X11WindowSystem ws(loop);
            CSkinSource skin;
            CUiContext context(ws, skin, nullptr, FatalMessageHandler());
            UseLinkedResources(skin);
            SkinWindow w(u"no-such-skin.xml");
            w.Open(context, u"broken");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "加载资源文件失败");
}

// The message goes to the fatal handler of the window's context (the
// program shows it in its own dialog), not to standard error.
TEST(SkinWindowDeath, TheContextsFatalHandlerShowsTheMessage) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The headless back-end needs no Xvfb. The handler writes to standard error only so that
    // `EXPECT_EXIT` can match the caption, then the text, in what it prints.
    EXPECT_EXIT(
        {
            platform::EventLoop loop;
            platform::HeadlessWindowSystem ws(loop);
            CSkinSource skin;
            const FatalMessageHandler shown = [](const char16_t* text, const char16_t* caption) {
                std::fprintf(stderr, "shown by the program: %s / %s\n", CUiString(caption).ToUtf8().c_str(),
                             CUiString(text).ToUtf8().c_str());
            };
            CUiContext context(ws, skin, nullptr, shown);
            UseLinkedResources(skin);
            SkinWindow w(u"no-such-skin.xml");
            w.Open(context, u"broken");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "shown by the program: UiLib / 加载资源文件失败");
}
