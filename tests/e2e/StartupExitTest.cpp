// Start-up and exit of the real program: the ramp on the display follows the
// stored strength, and every way out leaves the display neutral.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/KillClients.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>

using StartupExit = ProgramFixture;

namespace {
// Colour 1's green entry 255 at level L: trunc(65535 * (1 - 0.25 * L / 100)).
uint16_t Green255(int level) { return static_cast<uint16_t>(65535 * (1 - 0.25 * (level * 0.01))); }

constexpr uid_t kOtherUser = 65534;  // "nobody": stands for another local user
constexpr const char* kSettingsTitle = "Tavolen设置窗";

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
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

TEST_F(StartupExit, MissingSettingsStartsNeutralAndCreatesNothing) {
    auto p = Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return p->Running(); }, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Gamma().IsIdentity());
    struct stat st {};
    EXPECT_NE(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5000), 0);
}

TEST_F(StartupExit, InstallCreatesTheSettingsFileAndLauncher) {
    auto p = Start({"--install"});
    EXPECT_EQ(p->Wait(5000), 0) << p->Output();
    struct stat st {};
    EXPECT_EQ(stat((config_ + "/tavolen/config").c_str(), &st), 0);
    EXPECT_EQ(stat((home_.Path() + "/data/applications/tavolen.desktop").c_str(), &st), 0);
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
        EXPECT_FALSE(Mapped(FindWindow("版本更新"))) << c;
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
