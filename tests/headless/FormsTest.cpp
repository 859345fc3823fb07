// The program's four windows (settings, tool window, bubble, reminder) on
// the headless back-end, driven by control name: a click on a control does
// what the window's handlers make of it, read back from the controls, the
// app state and the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppState.h"
#include "forms/BooleanForm.h"
#include "app/ColourEngine.h"
#include "app/ControlSurface.h"
#include "forms/FormsLook.h"
#include "forms/MainForm.h"
#include "app/ModeController.h"
#include "forms/WindowSurface.h"
#include "forms/PiLaoForm.h"
#include "forms/SettingForm.h"
#include "tests/app/EngineFixture.h"
#include "tests/headless/FormDriver.h"
#include "tests/uilib/SkinWindow.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/controls/SliderUI.h"
#include "uilib/core/TabLayoutUI.h"

using namespace formtest;

namespace {

// Exercise recordings that never play: no form test starts the routine.
class SilentAudio : public IExerciseAudio {
public:
    // Open fails and IsStopped reports true, so any code asking for playback sees a stopped
    // player.
    bool Open(const std::string&) override { return false; }
    void Play() override {}
    void Pause() override {}
    void Resume() override {}
    void Close() override {}
    int64_t PositionMs() override { return 0; }
    bool IsStopped() override { return true; }
};

// False when the control is missing or GetInterface yields null. Otherwise the option's own
// selection state.
bool Selected(UiLib::WindowImplBase& w, const char16_t* name) {
    auto* c = ControlOf(w, name);
    auto* o = c ? static_cast<UiLib::COptionUI*>(c->GetInterface(u"Option")) : nullptr;
    return o && o->IsSelected();
}

}  // namespace

// EngineFixture supplies ctx_, app_ and FileText(), the settings file's text. Each form is built
// on demand by the test that needs it.
class HeadlessForms : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Reports and the tips feed stay off the network.
        setenv("TAVOLEN_STATS_URL", "", 1);
        setenv("TAVOLEN_CONTENT_URL", "", 1);
        // Headless back-end, so ws points into the display and input is injected there.
        ASSERT_TRUE(display.Start(uitest::Backend::Headless));
        ws = display.headless;
        // GTEST_SKIP leaves the surface unset; TearDown still runs and clears it anyway.
        if (!res::FindResource("ZIPRES", 105).data) GTEST_SKIP() << "no skin archive linked";
        // With the surface in ctx_, PostToSurface work reaches whichever windows were registered
        // through SetWindow.
        ctx_.services.surface = &surface;
    }
    void TearDown() override {
        // The surface is detached and the forms destroyed before display.Stop(), while their
        // windows' display still exists.
        ctx_.services.surface = nullptr;
        settings.reset();
        tool.reset();
        bubble.reset();
        reminder.reset();
        display.Stop();
        EngineFixture::TearDown();
    }

    // Creates the form as the program does (layered, hidden), shows it and
    // lets it paint.
    void Open(UiLib::WindowImplBase& form, const char16_t* title, bool show = true) {
        // Created layered with a zero rectangle. The 60 ms pump lets the first paint lay out the
        // controls, without which ClickControl finds empty positions and fails.
        platform::WindowStyle style;
        style.layered = true;
        ASSERT_NE(form.Create(*display.context, nullptr, title, style, 0, 0, 0, 0), nullptr);
        if (show) form.ShowWindow(true, false);
        Pump(60);
    }
    SettingForm& Settings() {
        // Each call replaces any earlier settings form; it is registered with the surface only
        // after it has opened.
        settings = std::make_unique<SettingForm>(ctx_, audio, FormHooks());
        Open(*settings, u"Tavolen设置窗");
        surface.SetWindow(UiWindow::Settings, settings.get());
        return *settings;
    }
    // What the slider changes elsewhere reaches the forms as the program has it.
    SettingForm::Hooks FormHooks() {
        SettingForm::Hooks hooks;
        // p is captured by value because the posted work runs later on the UI loop, after the
        // caller's record may be gone.
        hooks.present = [this](const Presentation& p) { ctx_.PostToSurface([p](IControlSurface& s) { ShowOnForms(p, s); }); };
        return hooks;
    }
    MainForm& Tool() {
        // Registered as the Tool window, so ShowOnForms ops addressed to Tool reach this form.
        tool = std::make_unique<MainForm>(ctx_);
        Open(*tool, u"Tavolen工具窗");
        surface.SetWindow(UiWindow::Tool, tool.get());
        return *tool;
    }

    // True when pred held before the timeout, false otherwise.
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) { return display.PumpUntil(pred, timeoutMs); }
    void Pump(int ms) { display.Pump(ms); }
    // Fails the test when the control cannot be clicked; the 30 ms pump lets the click's handlers
    // run before the test reads state.
    void Click(UiLib::WindowImplBase& w, const char16_t* name) {
        ASSERT_TRUE(ClickControl(*ws, w, name)) << "no control to click";
        Pump(30);
    }

    // TearDown resets the four forms explicitly, so they are gone before the display stops.
    uitest::SkinDisplay display;
    platform::HeadlessWindowSystem* ws = nullptr;
    SilentAudio audio;
    WindowSurface surface;
    std::unique_ptr<SettingForm> settings;
    std::unique_ptr<MainForm> tool;
    std::unique_ptr<BooleanForm> bubble;
    std::unique_ptr<PiLaoForm> reminder;
};

TEST_F(HeadlessForms, EachColourOptionSelectsItsColourAloneAndDescribesIt) {
    SettingForm& w = Settings();
    const char16_t* options[] = {u"opt_yanse1", u"opt_yanse2", u"opt_yanse3", u"opt_yanse4", u"opt_yanse5"};
    // Clicks in the order 3, 5, 2, 1. After each click only that option is selected, and txt_yanse
    // and app_.userColour follow it. The file check after the loop sees the last choice, 1.
    for (int colour : {3, 5, 2, 1}) {
        SCOPED_TRACE(colour);
        Click(w, options[colour - 1]);
        for (int other = 1; other <= 5; ++other) EXPECT_EQ(Selected(w, options[other - 1]), other == colour) << other;
        EXPECT_EQ(formtest::TextOf(w, u"txt_yanse"), ColourDescription(colour));
        EXPECT_EQ(app_.userColour, colour);
    }
    EXPECT_NE(FileText().find("color=dword:1"), std::string::npos) << FileText();
}

// On a desktop that cannot tint exactly, choosing a colour still takes it,
// and the text under the options keeps saying what the desktop allows.
TEST_F(HeadlessForms, AColourChosenWhereTheDesktopCannotTintKeepsTheDesktopsNotice) {
    // Settings() builds a fresh form on each pass, so each reach starts from a newly opened
    // window. The text must be ColourOptionText(2, reach), not the plain description.
    for (TintReach reach : {TintReach::None, TintReach::Approximate}) {
        SCOPED_TRACE(static_cast<int>(reach));
        ctx_.services.tintReach = reach;
        SettingForm& w = Settings();
        Click(w, u"opt_yanse2");
        EXPECT_TRUE(Selected(w, u"opt_yanse2"));
        EXPECT_EQ(formtest::TextOf(w, u"txt_yanse"), ColourOptionText(2, reach));
        EXPECT_NE(formtest::TextOf(w, u"txt_yanse"), ColourDescription(2));
        EXPECT_EQ(app_.userColour, 2);
    }
}

// optGuanYu opens page 2, optJiankang page 1 and optHuyan page 0. The tab may switch after the
// click's own pump, hence PumpUntil.
TEST_F(HeadlessForms, LeftBarOptionsOpenTheirPages) {
    SettingForm& w = Settings();
    auto* tab = static_cast<UiLib::CTabLayoutUI*>(ControlOf(w, u"LeftTab"));
    ASSERT_NE(tab, nullptr);
    struct Case {
        const char16_t* option;
        int page;
    };
    for (const Case& c : {Case{u"optGuanYu", 2}, Case{u"optJiankang", 1}, Case{u"optHuyan", 0}}) {
        Click(w, c.option);
        EXPECT_TRUE(PumpUntil([&] { return tab->GetCurSel() == c.page; })) << c.page;
        EXPECT_TRUE(Selected(w, c.option));
    }
}

TEST_F(HeadlessForms, StrengthSliderDraggedToEitherEndSetsStrengthAndTheToolWindowText) {
    SettingForm& w = Settings();
    MainForm& t = Tool();
    auto* slider = static_cast<UiLib::CSliderUI*>(ControlOf(w, u"slider1"));
    ASSERT_NE(slider, nullptr);
    const platform::WindowId id = w.GetHWND()->Id();
    // Presses on the thumb's centre, moves only horizontally and releases there, as a pointer drag
    // would.
    auto drag = [&](int toX) {
        const platform::Point thumb = CentreOf(slider->GetThumbRect());
        ws->MoveTo(id, thumb);
        ws->Press(id, thumb);
        ws->MoveTo(id, {toX, thumb.y});
        ws->Release(id, {toX, thumb.y});
        Pump(30);
    };
    // x 700 lies past the slider's right end and gives 100; -100 lies past the left end and gives
    // 0. ButtonT4 gets its text through the present hook and the surface.
    drag(700);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(app_.strength, 100);
    EXPECT_FALSE(app_.protectionPaused);
    EXPECT_EQ(formtest::TextOf(t, u"ButtonT4"), StrengthText(100));
    drag(-100);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(app_.strength, 0);
}

// Starting state: the first press is expected to leave intelligent mode on and unpaused, the
// second to pause, the third to return to intelligent and unpaused.
TEST_F(HeadlessForms, ToolWindowModeButtonCyclesIntelligentPausedResumed) {
    MainForm& t = Tool();
    const platform::WindowId id = t.GetHWND()->Id();
    // Pressed and released without a move: a move over the widget starts its slide.
    const platform::Point mode = CentreOf(ControlOf(t, u"ButtonT3")->GetPos());
    auto press = [&] {
        ws->Press(id, mode);
        ws->Release(id, mode);
        Pump(30);
    };
    press();
    EXPECT_TRUE(app_.intelligentMode);
    EXPECT_FALSE(app_.protectionPaused);
    press();
    EXPECT_TRUE(app_.protectionPaused);
    press();
    EXPECT_TRUE(app_.intelligentMode);
    EXPECT_FALSE(app_.protectionPaused);
}

TEST_F(HeadlessForms, BubbleToolWindowToggleStoresItsSwitchAndHidesTheToolWindow) {
    std::vector<bool> shown;
    BooleanForm::Hooks hooks;
    // The hook records each show request, so the expected false then true matches the two clicks.
    // The sleep hook does nothing, so the test does not wait.
    hooks.showToolWindow = [&](bool show) { shown.push_back(show); };
    hooks.sleep = [](int) {};
    bubble = std::make_unique<BooleanForm>(ctx_, std::move(hooks));
    Open(*bubble, u"Tavolen气泡窗口");
    // Starts enabled, so the first click disables the tool window and stores WindowHiding=dword:1.
    // The second click restores it and stores 0.
    app_.toolWindowEnabled = true;
    Click(*bubble, u"opt_fuchuang");
    EXPECT_TRUE(Selected(*bubble, u"opt_fuchuang"));
    EXPECT_FALSE(app_.toolWindowEnabled);
    EXPECT_NE(FileText().find("WindowHiding=dword:1"), std::string::npos) << FileText();
    Click(*bubble, u"opt_fuchuang");
    EXPECT_TRUE(app_.toolWindowEnabled);
    EXPECT_NE(FileText().find("WindowHiding=dword:0"), std::string::npos) << FileText();
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST_F(HeadlessForms, BubbleStaysForPressesInsideAndClosesOnAPressOutside) {
    bubble = std::make_unique<BooleanForm>(ctx_, BooleanForm::Hooks{});
    // Opened hidden; Popup is what shows it, and the assert checks that before any click.
    Open(*bubble, u"Tavolen气泡窗口", false);
    bubble->Popup();
    Pump(30);
    ASSERT_TRUE(bubble->GetHWND()->IsVisible());
    Click(*bubble, u"opt_qidong");
    Pump(150);  // past the bubble's foreground check
    EXPECT_TRUE(bubble->GetHWND()->IsVisible());
    const platform::Rect r = bubble->GetHWND()->GetWindowRect();
    // The press lands 200 pixels right of and below the bubble's bottom-right corner, so it is
    // outside.
    ws->PressOnDesktop({r.right + 200, r.bottom + 200});
    EXPECT_TRUE(PumpUntil([&] { return !bubble->GetHWND()->IsVisible(); }));
}

TEST_F(HeadlessForms, ReminderSitsAboveTheScreenCornerAndItsButtonsClose) {
    int opened = 0;
    reminder = std::make_unique<PiLaoForm>(ctx_, [&] { ++opened; });
    Open(*reminder, u"Tavolen疲劳提醒", false);
    reminder->ShowFatigueReminder();
    Pump(60);
    const platform::Rect r = reminder->GetHWND()->GetWindowRect();
    // The expected corner takes the headless screen as 1920 by 1080: 250 pixels from its right
    // edge and 340 from its bottom.
    EXPECT_EQ(r.left, 1920 - 250);
    EXPECT_EQ(r.top, 1080 - 340);
    // btn_ybjcc hides without calling the callback; btn_ybjc hides and calls it once. The reminder
    // is shown again between the two clicks.
    Click(*reminder, u"btn_ybjcc");
    EXPECT_FALSE(reminder->GetHWND()->IsVisible());
    EXPECT_EQ(opened, 0);
    reminder->ShowFatigueReminder();
    Pump(60);
    Click(*reminder, u"btn_ybjc");
    EXPECT_FALSE(reminder->GetHWND()->IsVisible());
    EXPECT_EQ(opened, 1);
}

// Every control a form's notification table names is in the form's skin: a
// misspelt name would leave its control without a handler, unnoticed.
TEST_F(HeadlessForms, NotificationTablesNameControlsOfTheirSkins) {
    // Bubble and reminder open hidden; ControlOf searches the layout by name, so visibility does
    // not matter here.
    bubble = std::make_unique<BooleanForm>(ctx_, BooleanForm::Hooks{});
    Open(*bubble, u"Tavolen气泡窗口", false);
    reminder = std::make_unique<PiLaoForm>(ctx_, [] {});
    Open(*reminder, u"Tavolen疲劳提醒", false);
    struct Case {
        UiLib::WindowImplBase& form;
        const UiLib::TNotifyTable* table;
    } cases[] = {{Settings(), SettingForm::GetThisMessageMap()},
                 {Tool(), MainForm::GetThisMessageMap()},
                 {*bubble, BooleanForm::GetThisMessageMap()},
                 {*reminder, PiLaoForm::GetThisMessageMap()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.GetSkinFile().ToUtf8());
        int named = 0;
        // Walks the entries up to the kNotifyEnd marker. Entries with a null or empty control name
        // are skipped and not counted.
        for (const UiLib::TNotifyTableEntry* e = c.table->entries; e->kind != UiLib::kNotifyEnd; ++e) {
            if (!e->control || !*e->control) continue;
            ++named;
            EXPECT_NE(ControlOf(c.form, e->control), nullptr) << UiLib::CUiString(e->control).ToUtf8();
        }
        // The form's own table, not its base's alone, routes its controls.
        EXPECT_GT(named, 0);
    }
}
