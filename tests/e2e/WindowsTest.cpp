// The real program's windows driven through XTest as a user would: colour
// options, the strength slider, the mode button, the second start. Reports
// go to a local statistics server so that the events can be checked.
#include <gtest/gtest.h>

#include "tests/e2e/ReportingFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr const char* kSettings = "Tavolen设置窗";
constexpr const char* kBubble = "Tavolen气泡窗口";
constexpr const char* kReminder = "Tavolen疲劳提醒";
// The strength slider's thumb is 20 pixels wide: its centre runs from 10
// pixels inside one end of the track to 10 pixels inside the other.
constexpr int kThumbHalf = 10;

// Programs that tell where their controls are, so that clicks find them.
class Windows : public ReportingProgram {
protected:
    explicit Windows(const testsupport::XvfbOptions& display = testsupport::XvfbOptions()) : ReportingProgram(display) {
        answersWhere_ = true;
    }
    // The centre of the slider's thumb at `value`, on the track `track`.
    static int ThumbX(const testsupport::Rect& track, int value) {
        return track.x + kThumbHalf + (track.width - 2 * kThumbHalf) * value / 100;
    }
};

// The pixel at (x, y) of a skin image, as 0xRRGGBB (the images in question are opaque there).
unsigned long SkinPixel(const std::string& file, int x, int y) {
    cairo_surface_t* png = cairo_image_surface_create_from_png((TAVOLEN_SOURCE_DIR "/resources/skin/" + file).c_str());
    unsigned long p = 0;
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(png);
        const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
        p = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_destroy(png);
    return p;
}

// The output without the lines that TAVOLEN_DEBUG adds (the chosen language,
// the interface texts at start and exit).
std::string WithoutDiagnostics(const std::string& output) {
    std::istringstream in(output);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("tavolen: text ", 0) != 0 && line.rfind("tavolen: locale ", 0) != 0 &&
            line.rfind("tavolen: gamma back-end: ", 0) != 0)
            kept += line + "\n";
    return kept;
}

double ColourDistance(unsigned long a, unsigned long b) {
    double d = 0;
    for (int shift : {0, 8, 16}) d += std::pow(double((a >> shift) & 0xFF) - double((b >> shift) & 0xFF), 2);
    return std::sqrt(d);
}

// Colour 1's green entry 255 at level L, and colour 3's red one.
uint16_t Colour3Red255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.5 * (level * 0.01))); }

}  // namespace

TEST_F(Windows, ColourOptionStoresReportsAndTints) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000));
    ClickControl(kSettings, "opt_yanse3");  // green
    EXPECT_TRUE(testsupport::WaitFor([&] { return Settings().find("hycolor=dword:3") != std::string::npos; }, 5000))
        << Settings();
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_color_3"); }, 5000));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::CrtcGamma g;
            return testsupport::ReadCrtcGamma(x_.Name(), g) && g.red[255] == Colour3Red255(40) && g.green[255] == 65535;
        },
        5000));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

// A first start from a menu, never installed: the colour and the strength
// chosen in the window are what the next start shows, and the install is
// reported once.
TEST_F(Windows, ChoicesOfAFirstStartAreShownAtTheNextStart) {
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ClickControl(kSettings, "opt_yanse3");  // green
    // The thumb of value 0 dragged to about 60.
    const testsupport::Rect track = ControlRect(kSettings, "slider1");
    const int trackY = track.y + track.height / 2;
    Drag(ThumbX(track, 0), trackY, ThumbX(track, 60), trackY);
    ASSERT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_filter_free"); }, 5000));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Settings().find("FirstRun=dword:0") != std::string::npos; }, 5000))
        << Settings();
    p->Signal(SIGTERM);
    ASSERT_EQ(p->Wait(5000), 0) << p->Output();
    const std::string stored = Settings();
    ASSERT_NE(stored.find("hycolor=dword:3\n"), std::string::npos) << stored;
    const size_t at = stored.find("pos=dword:");
    ASSERT_NE(at, std::string::npos) << stored;
    const int strength = std::atoi(stored.c_str() + at + 10);
    EXPECT_GE(strength, 55);
    EXPECT_LE(strength, 65);

    auto again = StartWithStats();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::CrtcGamma g;
            return testsupport::ReadCrtcGamma(x_.Name(), g) && g.red.size() == 256 &&
                   g.red[255] == Colour3Red255(strength) && g.green[255] == 65535;
        },
        5000))
        << again->Output();
    again->Signal(SIGTERM);
    EXPECT_EQ(again->Wait(5000), 0);
    size_t installs = 0;
    for (const auto& r : stats_.Requests()) installs += r.target.rfind("/statistics/newInstall.do", 0) == 0;
    EXPECT_EQ(installs, 1u);
}

// The statistics switch as stored: off, not one request leaves the program,
// neither the install and daily reports of the start nor a colour click's
// event; on (never stored, as on a first start) the same requests as ever.
TEST_F(Windows, StoredReportsSwitchDecidesEveryRequest) {
    struct Case {
        const char* settings;
        std::vector<std::string> requests;  // sorted, the install's "&uuid=" left out
    };
    const Case cases[] = {
        {"reports=dword:0\n", {}},
        {"",
         {"/statistics/dau.do?platType=0", "/statistics/newInstall.do?platType=0",
          "/statistics/onEvent.do?platType=0&eventName=protect_color_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(std::string("pos=dword:40\nIntelligence=dword:0\n") + c.settings);
        const size_t before = stats_.RequestCount();
        auto p = StartWithStats();
        ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
        ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000));
        ClickControl(kSettings, "opt_yanse3");  // green
        ASSERT_TRUE(testsupport::WaitFor([&] { return Settings().find("hycolor=dword:3") != std::string::npos; }, 5000));
        if (!c.requests.empty()) {
            EXPECT_TRUE(testsupport::WaitFor([&] { return stats_.RequestCount() >= before + c.requests.size(); }, 5000));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // time for any request too many
        std::vector<std::string> seen;
        const auto all = stats_.Requests();
        for (size_t i = before; i < all.size(); ++i) seen.push_back(all[i].target.substr(0, all[i].target.find("&uuid=")));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.requests);
        if (c.requests.empty()) {
            for (const char* file : {"newInstall.json", "collect.json", "protect_color_3"})
                EXPECT_FALSE(std::ifstream(runtime_ + "/tavolen/" + file).good()) << file;
            EXPECT_EQ(Settings().find("FirstRun"), std::string::npos) << Settings();
            EXPECT_EQ(Settings().find("ActiveTime"), std::string::npos) << Settings();
        }
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
    }
}

// The about page's check box shows the stored switch and stores each click;
// events follow it at once.
TEST_F(Windows, ReportsCheckBoxOnTheAboutPageSwitchesTheEvents) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\nreports=dword:0\n");
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000));
    const auto showPage = [&](const char* option) {
        ClickControl(kSettings, option);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the page slide
    };
    constexpr const char* kProtectionOption = "optHuyan";
    constexpr const char* kAboutOption = "optGuanYu";

    showPage(kAboutOption);
    ClickControl(kSettings, "chk_reports");  // shown off, so this switches the reports on
    ASSERT_TRUE(testsupport::WaitFor([&] { return Settings().find("reports=dword:1") != std::string::npos; }, 5000))
        << Settings();
    showPage(kProtectionOption);
    ClickControl(kSettings, "opt_yanse3");  // green
    ASSERT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_color_3"); }, 5000));

    showPage(kAboutOption);
    ClickControl(kSettings, "chk_reports");  // off again
    ASSERT_TRUE(testsupport::WaitFor([&] { return Settings().find("reports=dword:0") != std::string::npos; }, 5000))
        << Settings();
    showPage(kProtectionOption);
    ClickControl(kSettings, "opt_yanse5");  // black
    ASSERT_TRUE(testsupport::WaitFor([&] { return Settings().find("hycolor=dword:5") != std::string::npos; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const std::vector<std::string> expected = {"main_protect", "protect_color_3", "main_about"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(stats_.RequestCount(), expected.size());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, SliderDraggedToZeroPausesAndReportsOnRelease) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000));
    // The thumb of value 40, dragged past the track's left end.
    const testsupport::Rect track = ControlRect(kSettings, "slider1");
    const int trackY = track.y + track.height / 2;
    Drag(ThumbX(track, 40), trackY, track.x - 46, trackY);
    EXPECT_TRUE(WaitForIdentity(5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_filter_stop"); }, 5000));
    EXPECT_FALSE(HasEvent("protect_filter_free"));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

// A flick: press, moves past the left end and release all queued at once, so
// the program sees the moves merged into one. The release decides the report.
TEST_F(Windows, SliderFlickedPastItsLeftEndReportsStopEveryTime) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000));
    const testsupport::Rect track = ControlRect(kSettings, "slider1");
    const int trackY = track.y + track.height / 2;
    const int thumbX = ThumbX(track, 40);
    const int pastLeftEnd = track.x - 66;
    for (int round = 0; round < 5; ++round) {
        if (round > 0) {
            // Back to about 40 with a click on the track.
            Click(thumbX, trackY);
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    testsupport::CrtcGamma g;
                    return testsupport::ReadCrtcGamma(x_.Name(), g) && g.green.size() == 256 && g.green[255] < 60000;
                },
                5000))
                << "round " << round;
        }
        const size_t before = Events().size();
        MoveTo(thumbX, trackY);
        XTestFakeButtonEvent(dpy_, 1, True, 0);
        for (int i = 1; i <= 8; ++i) XTestFakeMotionEvent(dpy_, 0, thumbX - (thumbX - pastLeftEnd) * i / 8, trackY, 0);
        XTestFakeButtonEvent(dpy_, 1, False, 0);
        XSync(dpy_, False);
        ASSERT_TRUE(testsupport::WaitFor([&] { return Events().size() > before; }, 5000)) << "round " << round;
        const std::vector<std::string> after = Events();
        EXPECT_EQ(after[before], "protect_filter_stop") << "round " << round;
        EXPECT_TRUE(WaitForIdentity(5000)) << "round " << round;
    }
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, ModeButtonCyclesIntelligentPausedIntelligent) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    // 2026-06-01 14:00 UTC: the schedule says 26.
    auto p = Start({}, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()}, {"TAVOLEN_TEST_CLOCK", "1780322400"}});
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000));
    const testsupport::Rect mode = ControlRect(kSettings, "btn_mode");
    const int modeX = mode.x + mode.width / 2, modeY = mode.y + mode.height / 2;
    Click(modeX, modeY);  // manual -> intelligent
    EXPECT_TRUE(WaitForGreen255(Colour1Green255(26), 5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return Settings().find("Intelligence=dword:1") != std::string::npos; }, 5000));
    Click(modeX, modeY);  // intelligent -> paused
    EXPECT_TRUE(WaitForIdentity(5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_filter_stop"); }, 5000));
    Click(modeX, modeY);  // paused -> intelligent
    EXPECT_TRUE(WaitForGreen255(Colour1Green255(26), 5000));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, LogonStartHidesTheSettingsWindowAndASecondStartShowsIt) {
    WriteSettings("WindowHiding=dword:0\n");
    auto first = StartWithStats({"-a"});
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindWindow(kSettings) != 0; }, 5000)) << first->Output();
    ASSERT_TRUE(WaitMapped("Tavolen工具窗", true));
    EXPECT_FALSE(Mapped(FindWindow(kSettings)));
    auto second = StartWithStats();
    EXPECT_EQ(second->Wait(5000), 0) << second->Output();
    EXPECT_TRUE(WaitMapped(kSettings, true));
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(5000), 0);
}

TEST_F(Windows, ToolWindowDocksAtTheRightEdgeAndNoPopupIsMadeBeforeItIsNeeded) {
    // Without the debug output, which makes every window to list its texts.
    answersWhere_ = false;
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped("Tavolen工具窗", true)) << p->Output();
    Window tool = FindWindow("Tavolen工具窗");
    XWindowAttributes a {};
    ASSERT_TRUE(testsupport::WaitFor([&] {
        XGetWindowAttributes(dpy_, tool, &a);
        return a.x == 1908;
    }, 5000));
    EXPECT_EQ(a.y, 270);
    // The reminder and the bubble are made when first shown (the reminder's
    // corner is checked where it pops up).
    EXPECT_EQ(FindWindow(kReminder), 0u);
    EXPECT_EQ(FindWindow(kBubble), 0u);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

namespace {

bool Maps(pid_t pid, const std::string& library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(Windows, TheNetworkLibraryIsLoadedByTheFirstFetchOnly) {
    {
        auto p = Start({}, {{"TAVOLEN_CONTENT_URL", ""}});  // nothing to fetch: no reports, no update check
        ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(Maps(p->Pid(), "libcurl"));
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
    }
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ClickControl(kSettings, "opt_yanse3");  // a report goes out
    ASSERT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_color_3"); }, 5000));
    EXPECT_TRUE(Maps(p->Pid(), "libcurl"));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, FatigueReminderPopsUpOnceInTheCorner) {
    WriteSettings("pilaotixing=dword:1\n");
    // The counter starts at the threshold: the second tick finds it above.
    auto p = Start({}, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()}, {"TAVOLEN_TEST_FATIGUE_SECONDS", "3600"}});
    ASSERT_TRUE(WaitMapped(kReminder, true, 8000)) << p->Output();
    XWindowAttributes a {};
    XGetWindowAttributes(dpy_, FindWindow(kReminder), &a);
    EXPECT_EQ(a.x, 1670);
    EXPECT_EQ(a.y, 740);
    // Its close button hides it, and the same episode brings no second popup.
    ClickControl(kReminder, "btn_ybjcc");
    EXPECT_TRUE(WaitMapped(kReminder, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(Mapped(FindWindow(kReminder)));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, SleepAidRefusesColoursAtNight) {
    WriteSettings("pos=dword:40\nIntelligence=dword:0\nsleephelper=dword:1\nhycolor=dword:1\n");
    // 2026-06-01 22:00 UTC: the sleep aid dims.
    auto p = Start({}, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()}, {"TAVOLEN_TEST_CLOCK", "1780351200"}});
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    // Dimmed green: colour 1 at 40 scaled by 0.9.
    const uint16_t dimmed = static_cast<uint16_t>(Colour1Green255(40) * (0.8 + (1 - 0.8) * (1 - 120.0 / 240)));
    ASSERT_TRUE(WaitForGreen255(dimmed, 5000));
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("protect_night_true"); }, 5000));
    ClickControl(kSettings, "opt_yanse3");  // green, refused
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(Settings().find("hycolor=dword:3"), std::string::npos) << Settings();
    EXPECT_FALSE(HasEvent("protect_color_3"));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, BubbleReportsFromTheFourthToggleClick) {
    WriteSettings("pos=dword:40\n");
    auto p = StartWithStats();
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ClickControl(kSettings, "btnSetting");  // the bubble opens beside it
    ASSERT_TRUE(WaitMapped(kBubble, true));
    for (int i = 0; i < 4; ++i) ClickControl(kBubble, "opt_tixing");
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("setting_tireduse_false"); }, 5000));
    int settingEvents = 0;
    for (const auto& e : Events())
        if (e.rfind("setting_", 0) == 0) ++settingEvents;
    EXPECT_EQ(settingEvents, 1);
    EXPECT_TRUE(testsupport::WaitFor([&] { return Settings().find("pilaotixing=dword:0") != std::string::npos; }, 5000));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(Windows, ExerciseRoutineFromTheReminderRunsFiveSectionsAndCreditsRest) {
    WriteSettings("pilaotixing=dword:1\nWindowHiding=dword:0\n");
    // A fatigued user, and recordings played twenty times faster: the five
    // 40-second sections take about ten seconds.
    auto p = Start({"-a"}, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()},
                            {"TAVOLEN_TEST_FATIGUE_SECONDS", "3600"},
                            {"TAVOLEN_TEST_PLAYBACK_RATE", "20"}});
    ASSERT_TRUE(WaitMapped(kReminder, true, 8000)) << p->Output();
    EXPECT_FALSE(Mapped(FindWindow(kSettings)));
    ClickControl(kReminder, "btn_ybjc");  // the introduction page
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    EXPECT_TRUE(WaitMapped(kReminder, false));
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("remind_ybjc"); }, 5000));

    // The face of the health page (centre of lbl_xiaonian) and the end page's
    // quit button (a spot of its image left of its text), each told apart by
    // its own image.
    const unsigned long fatigued = SkinPixel("Setting/dqzt05.png", 19, 17);
    const unsigned long tiring = SkinPixel("Setting/dqzt07.png", 19, 17);
    const unsigned long rested = SkinPixel("Setting/dqzt03.png", 19, 17);
    const unsigned long quitButton = SkinPixel("yanbaojiancao/ajybjc03.png", 15, 16);
    ASSERT_NE(quitButton, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the page slide
    EXPECT_EQ(AskWhere(kSettings, "btn_quityanbaojiancao"), "error btn_quityanbaojiancao is not shown")
        << "end page shown too early";

    ClickControl(kSettings, "btn_startyanbaojiancao");  // "开始"
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("health_ksybjc"); }, 5000));
    const testsupport::Rect quit = ControlRect(kSettings, "btn_quityanbaojiancao", 40000);
    const int quitX = quit.x + 15, quitY = quit.y + 16;
    ASSERT_TRUE(testsupport::WaitFor([&] { return ColourDistance(ScreenPixel(quitX, quitY), quitButton) < 20; },
                                     5000))
        << "the end page never came";
    // Every section wrote and played its own recording.
    for (int n = 1; n <= 5; ++n) {
        struct stat st {};
        EXPECT_EQ(stat((runtime_ + "/tavolen/ybjc-" + std::to_string(n) + ".mp3").c_str(), &st), 0) << n;
        EXPECT_GT(st.st_size, 100000) << n;
    }

    Click(quitX, quitY);  // "退出眼保健操": the health page
    // Half an hour of rest credit takes the counter from just over 3600 to
    // just over 1800: the tiring face, not the fatigued nor the rested one.
    const testsupport::Rect face = ControlRect(kSettings, "lbl_xiaonian");
    const int faceX = face.x + face.width / 2, faceY = face.y + face.height / 2;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const unsigned long face = ScreenPixel(faceX, faceY);
            return ColourDistance(face, tiring) < 20;
        },
        5000))
        << std::hex << "face " << ScreenPixel(faceX, faceY) << " fatigued " << fatigued << " rested " << rested;
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

class WindowsWithoutRandr : public Windows {
protected:
    WindowsWithoutRandr() : Windows({.randr = false}) {}
};

// An X server without RandR: one line says so, and everything but the tint
// works: the windows, the fatigue reminder and the exercise routine.
TEST_F(WindowsWithoutRandr, OneLineSaysSoAndAllButTheTintWorks) {
    WriteSettings("pos=dword:40\npilaotixing=dword:1\n");
    auto p = Start({}, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()},
                        {"TAVOLEN_TEST_FATIGUE_SECONDS", "3600"},
                        {"TAVOLEN_TEST_PLAYBACK_RATE", "20"}});
    ASSERT_TRUE(WaitMapped(kSettings, true)) << p->Output();
    ASSERT_TRUE(WaitMapped(kReminder, true, 8000)) << p->Output();
    ClickControl(kReminder, "btn_ybjc");  // the introduction page
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("remind_ybjc"); }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the page slide
    ClickControl(kSettings, "btn_startyanbaojiancao");  // "开始"
    EXPECT_TRUE(testsupport::WaitFor([&] { return HasEvent("health_ksybjc"); }, 5000));
    struct stat st {};
    EXPECT_TRUE(testsupport::WaitFor([&] { return stat((runtime_ + "/tavolen/ybjc-1.mp3").c_str(), &st) == 0; }, 5000));
    EXPECT_TRUE(p->Running());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);

    const std::string out = WithoutDiagnostics(p->Output());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << p->Output();
    EXPECT_NE(out.find("no RandR"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot open the X display"), std::string::npos) << out;
}
