// Start-up and exit of the real program: the ramp on the display follows the
// stored strength, and every way out leaves the display neutral.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/KillClients.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

using StartupExit = ProgramFixture;

namespace {
// Colour 1's green entry 255 at level L: trunc(65535 * (1 - 0.25 * L / 100)).

constexpr uid_t kOtherUser = 65534;  // "nobody": stands for another local user
constexpr const char* kSettingsTitle = "Tavolen设置窗";

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
}  // namespace

TEST_F(StartupExit, StoredStrengthIsShownAndEverySignalRestoresIdentity) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
        auto p = Start();
        ASSERT_TRUE(WaitForGreen255(Colour1Green255(40), 5000)) << "signal " << signo << ": " << p->Output();
        p->Signal(signo);
        EXPECT_EQ(p->Wait(5000), 0) << p->Output();
        EXPECT_TRUE(Gamma().IsIdentity()) << "signal " << signo;
    }
}

TEST_F(StartupExit, IntelligentModeShowsTheScheduledLevelAtOnce) {
    WriteSettings("pos=dword:5\nIntelligence=dword:1\n");
    // 2026-06-01 21:00 UTC: the schedule says 70.
    auto p = Start({}, {{"TAVOLEN_TEST_CLOCK", "1780347600"}});
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(70), 5000)) << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(StartupExit, SecondStartHandsOverAndExitsZero) {
    WriteSettings("pos=dword:30\n");
    auto first = Start();
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(30), 5000)) << first->Output();
    auto second = Start();
    EXPECT_EQ(second->Wait(5000), 0) << second->Output();
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(Gamma().green[255], Colour1Green255(30));  // the second start changed nothing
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

// The launcher entry is the one a package installs, under the same
// reverse-DNS name (so it stands in for that one rather than beside it),
// started through this binary; the entry of earlier versions goes.
TEST_F(StartupExit, InstallCreatesTheSettingsFileLauncherAndIcon) {
    const std::string data = home_.Path() + "/data";
    std::filesystem::create_directories(data + "/applications");
    std::ofstream(data + "/applications/tavolen.desktop") << "[Desktop Entry]\nName=Tavolen\n";
    auto p = Start({"--install"});
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    struct stat st {};
    EXPECT_EQ(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    EXPECT_NE(stat((data + "/applications/tavolen.desktop").c_str(), &st), 0);
    std::ifstream launcher(data + "/applications/io.github.tavolen.Tavolen.desktop");
    std::stringstream entry;
    entry << launcher.rdbuf();
    std::ifstream packaged(TAVOLEN_SOURCE_DIR "/resources/launcher/io.github.tavolen.Tavolen.desktop");
    std::stringstream expected;
    expected << packaged.rdbuf();
    std::string want = expected.str();
    const std::string exec = "\nExec=tavolen\n";
    ASSERT_NE(want.find(exec), std::string::npos);
    want.replace(want.find(exec), exec.size(),
                 "\nExec=\"" + std::filesystem::canonical(TAVOLEN_BINARY).string() + "\"\n");
    EXPECT_EQ(entry.str(), want);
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
    ASSERT_TRUE(WaitForGreen255(Colour1Green255(60), 5000)) << p->Output();
    // The fixture's own window probe would be cut too.
    XCloseDisplay(dpy_);
    dpy_ = nullptr;
    ASSERT_GT(testsupport::KillOtherXClients(x_.Name()), 0);
    EXPECT_EQ(p->Wait(5000), 2) << p->Output();
    EXPECT_TRUE(Gamma().IsIdentity());
}

// The runtime folder must be this user's alone. Another user's folder, one
// that others may write to, a link or a plain file in its place, or a parent
// from which anyone may rename it away: every start
// says why in one line and exits 1, so no two instances run side by side,
// and the update offer planted there is never shown.
TEST_F(StartupExit, RuntimeFolderThatIsNotPrivateIsRefusedInOneLine) {
    if (geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    const std::string folder = runtime_ + "/tavolen";
    const std::string offer = home_.Path() + "/offer.json";
    std::ofstream(offer) << R"({"newVersion":"9.0","newVersionDesc":"x","newVersionUrl":"http://attacker.example/"})";
    const std::string mine = home_.Path() + "/mine";
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    enum class Folder { OtherUsers, WritableByAll, Link, PlainFile, ParentWritableByAll };
    for (Folder f : {Folder::OtherUsers, Folder::WritableByAll, Folder::Link, Folder::PlainFile,
                     Folder::ParentWritableByAll}) {
        std::filesystem::remove_all(folder);
        switch (f) {
            case Folder::OtherUsers:
            case Folder::WritableByAll:
                ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
                ASSERT_EQ(chmod(folder.c_str(), f == Folder::OtherUsers ? 0700 : 0777), 0);
                if (f == Folder::OtherUsers) {
                    ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0);
                }
                ASSERT_EQ(symlink(offer.c_str(), (folder + "/update.json").c_str()), 0);
                break;
            case Folder::Link:
                ASSERT_EQ(symlink(mine.c_str(), folder.c_str()), 0);
                break;
            case Folder::PlainFile:
                std::ofstream(folder) << "";
                break;
            case Folder::ParentWritableByAll:
                ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
                ASSERT_EQ(chmod(runtime_.c_str(), 0777), 0);
                break;
        }
        const int c = static_cast<int>(f);
        auto first = Start();
        auto second = Start();
        EXPECT_EQ(first->Wait(5000), 1) << c << ": " << first->Output();
        EXPECT_EQ(second->Wait(5000), 1) << c << ": " << second->Output();
        for (auto* p : {first.get(), second.get()}) {
            const std::string out = p->Output();
            EXPECT_EQ(Lines(out), 1u) << c << ": " << out;
            EXPECT_NE(out.find(folder), std::string::npos) << c << ": " << out;
        }
        // The box's name in the fixture's locale (C.UTF-8: English).
        EXPECT_FALSE(Mapped(FindWindow("Update"))) << c;
    }
}

// Without XDG_RUNTIME_DIR the folder is tavolen-<uid> in $TMPDIR, which any
// user can create first: one made by another user is refused; one made here
// is private and carries the lock.
TEST_F(StartupExit, WithoutRuntimeVariableTheTmpdirFolderIsCheckedToo) {
    if (geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    const std::string tmp = home_.Path() + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    const std::string folder = tmp + "/tavolen-" + std::to_string(getuid());
    const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", "\x01unset"}, {"TMPDIR", tmp}};
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0);
    auto refused = Start({}, env);
    EXPECT_EQ(refused->Wait(5000), 1) << refused->Output();
    EXPECT_NE(refused->Output().find(folder), std::string::npos) << refused->Output();
    EXPECT_EQ(Lines(refused->Output()), 1u) << refused->Output();

    ASSERT_EQ(rmdir(folder.c_str()), 0);
    auto first = Start({"-a"}, env);
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindWindow(kSettingsTitle) != 0; }, 5000)) << first->Output();
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    auto second = Start({}, env);
    EXPECT_EQ(second->Wait(5000), 0) << second->Output();
    EXPECT_TRUE(WaitMapped(kSettingsTitle, true));
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(5000), 0);
}

// Two sessions of one user, each with its own runtime folder and display:
// a second start raises the settings window of its own folder's instance, on
// that instance's display, even when started from the other display. A clean
// exit takes the hand-over record away; a killed instance leaves it, and the
// next start says it is stale and starts normally.
TEST_F(StartupExit, EachSecondStartRaisesItsOwnInstance) {
    testsupport::XvfbServer x2;
    ASSERT_TRUE(x2.Ok());
    Display* d2 = XOpenDisplay(x2.Name().c_str());
    ASSERT_NE(d2, nullptr);
    // More clients before it on the second display give its program other
    // window ids than the first's, so a record of the wrong instance cannot
    // reach the right window by chance.
    Display* spare[3];
    for (Display*& d : spare) d = XOpenDisplay(x2.Name().c_str());
    const std::string runtime2 = home_.Path() + "/runtime2";
    ASSERT_EQ(mkdir(runtime2.c_str(), 0700), 0);
    const std::map<std::string, std::string> session2 = {{"DISPLAY", x2.Name()}, {"XDG_RUNTIME_DIR", runtime2}};

    auto a = Start({"-a"});
    auto b = Start({"-a"}, session2);
    Window wa = 0, wb = 0;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            wa = FindWindow(kSettingsTitle);
            wb = testsupport::FindTopWindow(d2, kSettingsTitle);
            return wa && wb;
        },
        5000))
        << a->Output() << b->Output();
    ASSERT_NE(wa, wb);
    EXPECT_FALSE(Mapped(wa));
    EXPECT_FALSE(testsupport::IsShown(d2, wb));

    // The first session's folder, started from the second display.
    auto raiseA = Start({}, {{"DISPLAY", x2.Name()}});
    EXPECT_EQ(raiseA->Wait(8000), 0) << raiseA->Output();
    EXPECT_TRUE(testsupport::WaitFor([&] { return Mapped(wa); }, 5000));
    EXPECT_FALSE(testsupport::IsShown(d2, wb));

    auto raiseB = Start({}, session2);
    EXPECT_EQ(raiseB->Wait(8000), 0) << raiseB->Output();
    EXPECT_TRUE(testsupport::WaitFor([&] { return testsupport::IsShown(d2, wb); }, 5000));

    a->Signal(SIGTERM);
    EXPECT_EQ(a->Wait(5000), 0);
    b->Signal(SIGKILL);
    b->Wait(5000);
    auto againA = Start({"-a"});
    auto againB = Start({}, session2);
    EXPECT_TRUE(testsupport::WaitFor([&] { return againB->Output().find("stale") != std::string::npos; }, 5000))
        << againB->Output();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const Window w = testsupport::FindTopWindow(d2, kSettingsTitle);
            return w && testsupport::IsShown(d2, w);
        },
        5000));
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindWindow(kSettingsTitle) != 0; }, 5000));
    for (auto* p : {againA.get(), againB.get()}) {
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5000), 0);
    }
    EXPECT_EQ(againA->Output().find("stale"), std::string::npos) << againA->Output();
    EXPECT_EQ(Lines(againB->Output()), 1u) << againB->Output();
    for (Display* d : spare) XCloseDisplay(d);
    XCloseDisplay(d2);
}

class StartupExitOnTwoScreens : public ProgramFixture {
protected:
    StartupExitOnTwoScreens() : ProgramFixture({.screens = 2}) {}
};

// Both screens of the display take the tint, and both are neutral after the
// exit (read through a connection that was open before it).
TEST_F(StartupExitOnTwoScreens, EveryScreenIsTintedAndLeftNeutral) {
    testsupport::CrtcGammaReader reader(x_.Name());
    ASSERT_EQ(reader.Screens(), 2);
    auto green255 = [&](int screen) {
        testsupport::CrtcGamma g;
        return reader.Read(g, 0, screen) && g.green.size() == 256 ? int(g.green[255]) : -1;
    };
    WriteSettings("pos=dword:40\nIntelligence=dword:0\n");
    auto p = Start();
    EXPECT_TRUE(testsupport::WaitFor([&] { return green255(0) == Colour1Green255(40) && green255(1) == Colour1Green255(40); }, 5000))
        << "screen 0: " << green255(0) << ", screen 1: " << green255(1) << "\n" << p->Output();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    for (int screen : {0, 1}) {
        testsupport::CrtcGamma g;
        ASSERT_TRUE(reader.Read(g, 0, screen));
        EXPECT_TRUE(g.IsIdentity()) << "screen " << screen;
    }
}
