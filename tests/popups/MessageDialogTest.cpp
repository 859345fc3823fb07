// The message box on a real display: centred on the work area with the
// default button filled teal, answered by clicks and keys, modal for the
// fatal message, and the same under a window manager.
#include "tests/popups/PopupFixture.h"
#include "tests/support/ChildProcess.h"
#include "uilib/core/MessageDialog.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace popuptest {
namespace {

using UiLib::CMessageDialog;
using UiLib::CUiString;
using UiLib::MessageButtons;

constexpr uint32_t kTeal = 0x4FB6AB;
constexpr uint32_t kTealPressed = 0x247B72;
constexpr uint32_t kTitleGrey = 0xEBEBEB;
constexpr uint32_t kWhite = 0xFFFFFF;
const CUiString kOffer = u"发现新版本 3.2：新增护眼提醒音效，修复了若干问题。是否现在下载？";

class MessageDialogTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        dialog = std::make_unique<CMessageDialog>(*ws);
    }
    void TearDown() override {
        dialog.reset();
        PopupTest::TearDown();
    }
    void Show(const CUiString& caption, const CUiString& text, MessageButtons buttons) {
        ASSERT_TRUE(dialog->Show(caption, text, buttons, RecordAnswers()));
        ASSERT_TRUE(PumpUntil([&] { return Mapped(Id()) && dialog->GetWindow().HasFocus(); }, 5000));
        Pump(50);
    }
    WindowId Id() { return dialog->GetWindow().Id(); }
    std::optional<int> Answer() { return AnswerFor(Id()); }
    // The buttons' centres, found on screen: the teal one and the framed one.
    Point Centre(const Shot& s, uint32_t rgb) {
        long sx = 0, sy = 0, n = 0;
        for (int y = s.area.top; y < s.area.bottom; ++y)
            for (int x = s.area.left; x < s.area.right; ++x)
                if (s.At(x, y) == rgb) sx += x, sy += y, ++n;
        return n ? Point{static_cast<int>(sx / n), static_cast<int>(sy / n)} : Point{-1, -1};
    }

    std::unique_ptr<CMessageDialog> dialog;
};

// The tests that read nothing back from the screen run on both back-ends.
using MessageDialogAnswers = OnBothBackends<MessageDialogTest>;
INSTANTIATE_TEST_SUITE_P(Backends, MessageDialogAnswers,
                         ::testing::Values(testsupport::Backend::X11, testsupport::Backend::Headless),
                         testsupport::BackendName);

TEST_F(MessageDialogTest, UpdateOfferIsCentredWithTealDefaultButton) {
    Show(u"版本更新", kOffer, MessageButtons::YesNo);
    Rect r = ServerRect(Id());
    EXPECT_NEAR((r.left + r.right) / 2, 960, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 540, 1);
    EXPECT_LE(r.Width(), 480);

    Shot s = Grab(r, "dialog_offer");
    EXPECT_EQ(s.At(r.left + r.Width() / 2, r.top + 3), kTitleGrey);
    EXPECT_GT(s.CountDark({r.left + 1, r.top + 1, r.right - 1, r.top + 32}), 4 * 10);  // "版本更新"
    // The message sits between the strip and the buttons, on white.
    EXPECT_EQ(s.At(r.left + 10, r.top + 60), kWhite);
    EXPECT_GT(s.CountDark({r.left + 1, r.top + 40, r.right - 1, r.bottom - 60}), 30 * 10);
    // Yes, the default, is filled teal and lies left of No, which is not.
    Point yes = Centre(s, kTeal);
    ASSERT_NE(yes.x, -1);
    EXPECT_GT(yes.y, r.bottom - 60);
    EXPECT_GT(s.CountLight({yes.x - 40, yes.y - 10, yes.x + 40, yes.y + 10}), 10);  // "是"
    EXPECT_EQ(s.Count({yes.x + 50, r.bottom - 60, r.right, r.bottom}, kTeal), 0);

    Key(XK_Return);
    EXPECT_EQ(Answer(), platform::IDYES);
}

TEST_P(MessageDialogAnswers, KeysAnswerTheFocusedOrTheLastButton) {
    struct Case {
        const char* what;
        std::vector<std::pair<KeySym, bool>> keys;  // key, with Shift
        int expected;
    };
    const Case cases[] = {
        {"Enter: the default", {{XK_Return, false}}, platform::IDYES},
        {"Space: the default", {{XK_space, false}}, platform::IDYES},
        {"Tab Enter: No", {{XK_Tab, false}, {XK_Return, false}}, platform::IDNO},
        {"Tab Tab wraps to Yes", {{XK_Tab, false}, {XK_Tab, false}, {XK_Return, false}}, platform::IDYES},
        {"Shift+Tab goes back to No", {{XK_Tab, true}, {XK_Return, false}}, platform::IDNO},
        {"Right Enter: No", {{XK_Right, false}, {XK_Return, false}}, platform::IDNO},
        {"Escape: No", {{XK_Escape, false}}, platform::IDNO},
    };
    for (const Case& c : cases) {
        Show(u"版本更新", kOffer, MessageButtons::YesNo);
        for (auto [key, shift] : c.keys) Key(key, shift);
        EXPECT_EQ(Answer(), c.expected) << c.what;
    }
}

TEST_F(MessageDialogTest, TabMovesTheTealFillToNo) {
    Show(u"版本更新", kOffer, MessageButtons::YesNo);
    Rect r = ServerRect(Id());
    Point yes = Centre(Grab(r), kTeal);
    Key(XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetFocusedButton() == 1; }));
    Shot s = Grab(r, "dialog_no_focused");
    Point no = Centre(s, kTeal);
    EXPECT_GT(no.x, yes.x + 60);
    EXPECT_EQ(no.y, yes.y);
    EXPECT_EQ(s.At(yes.x, yes.y - 10), kWhite);
    dialog->Cancel();
    EXPECT_EQ(Answer(), platform::IDNO);
}

TEST_F(MessageDialogTest, ClicksAnswerTheButtonReleasedOn) {
    for (int answer : {platform::IDYES, platform::IDNO}) {
        Show(u"版本更新", kOffer, MessageButtons::YesNo);
        Rect r = ServerRect(Id());
        Point yes = Centre(Grab(r), kTeal);
        Point target = answer == platform::IDYES ? yes : Point{yes.x + 100, yes.y};
        MoveTo(target.x, target.y);
        Button(1, true);
        // Held down, the button turns dark teal.
        ASSERT_TRUE(PumpUntil([&] { return Grab({target.x - 5, target.y - 12, target.x + 5, target.y - 11}).At(target.x, target.y - 12) == kTealPressed; }));
        if (answer == platform::IDNO) Grab(r, "dialog_no_pressed");
        Button(1, false);
        EXPECT_EQ(Answer(), answer);
    }
}

TEST_F(MessageDialogTest, PressDraggedOffTheButtonAnswersNothing) {
    Show(u"版本更新", kOffer, MessageButtons::YesNo);
    Rect r = ServerRect(Id());
    Point yes = Centre(Grab(r), kTeal);
    MoveTo(yes.x, yes.y);
    Button(1, true);
    MoveTo(r.left + 20, r.top + 60);
    // Released off the button: the fill goes back to plain teal.
    ASSERT_TRUE(PumpUntil([&] { return Grab(r).At(yes.x, yes.y - 12) == kTeal; }));
    Button(1, false);
    Pump(150);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_TRUE(answers.empty());
    Key(XK_Return);
    EXPECT_EQ(Answer(), platform::IDYES);
}

TEST_F(MessageDialogTest, LongTextWrapsAndEverythingStaysInside) {
    CUiString text;
    for (int i = 0; i < 12; ++i) text += u"本次更新改进了夜间模式的色温曲线。";
    Show(u"版本更新", text, MessageButtons::YesNo);
    Rect r = ServerRect(Id());
    EXPECT_LE(r.Width(), 480);
    EXPECT_GT(r.Width(), 440);
    EXPECT_GT(r.Height(), 8 * 19);
    Shot s = Grab(r, "dialog_long");
    // Right of the text column stays white: the lines wrap inside it.
    EXPECT_EQ(s.CountDark({r.right - 23, r.top + 40, r.right - 1, r.bottom - 60}), 0);
    // Both buttons are whole: teal and framed areas inside the window.
    Point yes = Centre(s, kTeal);
    EXPECT_GT(yes.y, r.bottom - 50);
    EXPECT_LT(yes.y, r.bottom - 16);
    dialog->Cancel();
    EXPECT_EQ(Answer(), platform::IDNO);
}

TEST_F(MessageDialogTest, CentredOnTheWorkArea) {
    // A panel of 60 pixels at the bottom.
    long area[4] = {0, 0, 1920, 1020};
    XChangeProperty(probe, DefaultRootWindow(probe), XInternAtom(probe, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
    XSync(probe, False);
    Show(u"UiLib", u"加载资源文件失败", MessageButtons::Ok);
    Rect r = ServerRect(Id());
    EXPECT_NEAR((r.top + r.bottom) / 2, 510, 1);
    EXPECT_NEAR((r.left + r.right) / 2, 960, 1);
}

// The fatal message before the program ends: a nested loop that returns
// the answer although nothing else (no timer, no other window) wakes it.
TEST_F(MessageDialogTest, RunModalReturnsOnEnterWithNothingElseRunning) {
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!finished) loop->Quit(1);
    });
    // Once the dialog holds the focus, type Enter from the loop itself.
    EventLoop::TimerId poll = loop->AddTimer(20, [&] {
        if (!dialog->GetWindow().HasFocus()) return;
        loop->KillTimer(poll);
        Grab(ServerRect(Id()), "dialog_fatal");
        Key(XK_Return);
    });
    int answer = dialog->RunModal(u"UiLib", u"加载资源文件失败", MessageButtons::Ok);
    finished = true;
    watchdog.join();
    EXPECT_EQ(answer, platform::IDOK);
    EXPECT_FALSE(loop->QuitRequested());
    EXPECT_FALSE(dialog->IsVisible());
}

// The program's full path from PATH, for ChildProcess (which does not search).
std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return name;
}

TEST_F(MessageDialogTest, UnderAWindowManagerItIsCentredFocusedAndAnswers) {
    testsupport::ChildProcess wm(FindInPath("openbox"), {"--sm-disable"});
    ASSERT_TRUE(PumpUntil([&] { return ws->HasWindowManager(); }, 10000));
    // Openbox announces itself before it is ready to manage new windows.
    Pump(1000);
    Show(u"版本更新", kOffer, MessageButtons::YesNo);
    Pump(300);
    Rect r = ServerRect(Id());
    EXPECT_NEAR((r.left + r.right) / 2, (ws->WorkArea().left + ws->WorkArea().right) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, (ws->WorkArea().top + ws->WorkArea().bottom) / 2, 1);
    Key(XK_Tab);
    Key(XK_Return);
    EXPECT_EQ(Answer(), platform::IDNO);
}

}  // namespace
}  // namespace popuptest
