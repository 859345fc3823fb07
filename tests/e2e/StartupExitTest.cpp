// Start-up and exit of the real program: the ramp on the display follows the
// stored strength, and every way out leaves the display neutral.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/KillClients.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <functional>
#include <sstream>
#include <thread>

using StartupExit = ProgramFixture;

namespace {
// Colour 1's green entry 255 at level L: trunc(65535 * (1 - 0.25 * L / 100)).
uint16_t Green255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.25 * (level * 0.01))); }
}  // namespace

TEST_F(StartupExit, StoredStrengthIsShownAndEverySignalRestoresIdentity) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
        auto p = Start();
        ASSERT_TRUE(WaitForGreen255(Green255(40), 5000)) << "signal " << signo << ": " << p->Output();
        p->Signal(signo);
        EXPECT_EQ(p->Wait(5000), 0) << p->Output();
        EXPECT_TRUE(Gamma().IsIdentity()) << "signal " << signo;
    }
}

TEST_F(StartupExit, IntelligentModeShowsTheScheduledLevelAtOnce) {
    WriteSettings("pos=dword:5\nIntelligence=dword:1\n");
    // 2026-06-01 21:00 UTC: the schedule says 70.
    auto p = Start({}, {{"TAVOLEN_TEST_CLOCK", "1780347600"}});
    ASSERT_TRUE(WaitForGreen255(Green255(70), 5000)) << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(StartupExit, SecondStartHandsOverAndExitsZero) {
    WriteSettings("pos=dword:30\n");
    auto first = Start();
    ASSERT_TRUE(WaitForGreen255(Green255(30), 5000)) << first->Output();
    auto second = Start();
    EXPECT_EQ(second->Wait(5000), 0) << second->Output();
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(Gamma().green[255], Green255(30));  // the second start changed nothing
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(5000), 0);
}

TEST_F(StartupExit, NoDisplayIsOneClearLineAndAFailure) {
    auto p = Start({}, {{"DISPLAY", ":4321"}});
    EXPECT_NE(p->Wait(5000), 0);
    const std::string out = p->Output();
    EXPECT_NE(out.find("cannot open the X display"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// Started straight from a menu, without --install: the settings file and
// its folder are made as --install makes them, so choices are kept.
TEST_F(StartupExit, FirstStartCreatesThePrivateSettingsFile) {
    auto p = Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return p->Running(); }, 1000));
    ASSERT_TRUE(WaitMapped("Tavolen设置窗", true)) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
    struct stat st {};
    ASSERT_EQ(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat((config_ + "/tavolen").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

namespace {
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
}  // namespace

// A settings path that cannot be a settings file (a FIFO, where open() would
// wait for a writer forever, or a home where nothing can be created): the
// program starts with the defaults, says why in one line, and still ends
// on SIGTERM.
TEST_F(StartupExit, UnusableSettingsPathStartsWithDefaultsAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::function<std::map<std::string, std::string>()> make;
    };
    const Case cases[] = {
        {"FIFO",
         [&] {
             mkdir((config_ + "/tavolen").c_str(), 0700);
             mkfifo((config_ + "/tavolen/config").c_str(), 0600);
             return std::map<std::string, std::string>{};
         }},
        {"nowhere to create it",
         [&] {
             std::ofstream(home_.Path() + "/file") << "x";
             return std::map<std::string, std::string>{{"XDG_CONFIG_HOME", home_.Path() + "/file"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Start({}, c.make());
        EXPECT_TRUE(WaitMapped("Tavolen设置窗", true));
        EXPECT_TRUE(Gamma().IsIdentity());
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
        EXPECT_EQ(Occurrences(p->Output(), "settings file"), 1u) << p->Output();
    }
}

namespace {

// Where GTK's icon theme finds "tavolen" at `size` pixels, searching the
// user's data folder first as it does by default, then the system's themes
// (whose hicolor index.theme lists the size folders). GTK is loaded at run
// time: the lookup needs no display and the tests no GTK headers.
std::string GtkIconFile(const std::string& dataHome, int size) {
    void* gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!gtk) return "<no libgtk-3.so.0>";
    auto themeNew = reinterpret_cast<void* (*)()>(dlsym(gtk, "gtk_icon_theme_new"));
    auto setPath = reinterpret_cast<void (*)(void*, const char**, int)>(dlsym(gtk, "gtk_icon_theme_set_search_path"));
    auto setTheme = reinterpret_cast<void (*)(void*, const char*)>(dlsym(gtk, "gtk_icon_theme_set_custom_theme"));
    auto lookup = reinterpret_cast<void* (*)(void*, const char*, int, int)>(dlsym(gtk, "gtk_icon_theme_lookup_icon"));
    auto fileName = reinterpret_cast<const char* (*)(void*)>(dlsym(gtk, "gtk_icon_info_get_filename"));
    auto unref = reinterpret_cast<void (*)(void*)>(dlsym(gtk, "g_object_unref"));
    if (!themeNew || !setPath || !setTheme || !lookup || !fileName || !unref) return "<GTK without icon themes>";
    void* theme = themeNew();
    const std::string userIcons = dataHome + "/icons";
    const char* path[] = {userIcons.c_str(), "/usr/share/icons"};
    setPath(theme, path, 2);
    setTheme(theme, "hicolor");
    std::string found = "<not found>";
    if (void* info = lookup(theme, "tavolen", size, 0)) {
        if (const char* f = fileName(info)) found = f;
        unref(info);
    }
    unref(theme);
    return found;
}

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> PngSize(const std::string& file) {
    unsigned char head[24] = {};
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
    auto be32 = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    return {be32(16), be32(20)};
}

}  // namespace

TEST_F(StartupExit, InstallCreatesTheSettingsFileLauncherAndIcon) {
    auto p = Start({"--install"});
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    struct stat st {};
    EXPECT_EQ(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    const std::string data = home_.Path() + "/data";
    std::ifstream launcher(data + "/applications/tavolen.desktop");
    std::stringstream entry;
    entry << launcher.rdbuf();
    EXPECT_NE(entry.str().find("\nIcon=tavolen\n"), std::string::npos) << entry.str();
    // Each size of the hicolor theme the icon is drawn for is found as itself.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::string file = data + "/icons/hicolor/" + dim + "/apps/tavolen.png";
        EXPECT_EQ(GtkIconFile(data, size), file);
        EXPECT_EQ(PngSize(file), std::make_pair(uint32_t(size), uint32_t(size))) << file;
    }
}

TEST_F(StartupExit, LostConnectionStillLeavesTheDisplayNeutral) {
    WriteSettings("pos=dword:60\n");
    auto p = Start();
    ASSERT_TRUE(WaitForGreen255(Green255(60), 5000)) << p->Output();
    // The fixture's own window probe would be cut too.
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    ASSERT_GT(testsupport::KillOtherXClients(x_.Name()), 0);
    EXPECT_EQ(p->Wait(5000), 2) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
}
