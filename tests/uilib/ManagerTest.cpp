// The window manager's tables and routing without a window: control timers,
// notifications and the notify pump's maps, focus and tab order, option
// groups.
#include "tests/uilib/UiFixture.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/core/ContainerUI.h"
#include "uilib/core/NotifyPump.h"

using namespace uitest;

using Manager = OffscreenUi;

// Native ids are handed out from 17 upwards and run to 239 before wrapping to 0.
TEST_F(Manager, ControlTimerIdsStartAt17AndWrapBelow240) {
    CControlUI a, b;
    ASSERT_TRUE(manager.SetTimer(&a, 1, 100));
    EXPECT_EQ(manager.GetNativeTimerId(&a, 1), 17u);
    // Setting a timer that is running fails and keeps the old one.
    EXPECT_FALSE(manager.SetTimer(&a, 1, 100));  // already running
    // A killed timer restarts under its old id and takes no new one.
    ASSERT_TRUE(manager.KillTimer(&a, 1));
    EXPECT_FALSE(manager.KillTimer(&a, 1));
    ASSERT_TRUE(manager.SetTimer(&a, 1, 50));
    EXPECT_EQ(manager.GetNativeTimerId(&a, 1), 17u);
    // Keys 2..223 are 222 new timers and take 18..239 in order.
    for (uintptr_t key = 2; key <= 223; ++key) ASSERT_TRUE(manager.SetTimer(&a, key, 100));
    EXPECT_EQ(manager.GetNativeTimerId(&a, 223), 239u);
    ASSERT_TRUE(manager.SetTimer(&b, 1, 100));  // the 224th new timer
    // The 224th new timer wraps to id 0, and the next one takes 1.
    EXPECT_EQ(manager.GetNativeTimerId(&b, 1), 0u + 0);
    ASSERT_TRUE(manager.SetTimer(&b, 2, 100));
    EXPECT_EQ(manager.GetNativeTimerId(&b, 2), 1u);
    // Killing without a key stops all of a's timers.
    manager.KillTimer(&a);
    EXPECT_EQ(manager.GetNativeTimerId(&a, 5), 0u);
}

TEST_F(Manager, WindowInitIsSentOnceAfterTheFirstLayout) {
    CControlUI* root = Build(u"<Window><VerticalLayout name=\"r\"><Button name=\"b\"/></VerticalLayout></Window>");
    // The note comes from the root layout r after the first layout.
    EXPECT_EQ(recorder.Seen("windowinit"), std::vector<std::string>{"windowinit:r"});
    root->RequestLayout();
    Paint();
    // A later layout and paint sends no second windowinit.
    EXPECT_EQ(recorder.Seen("windowinit").size(), 1u);
}

TEST_F(Manager, ShiftTabOnTheFirstTabStopWrapsToTheLast) {
    Build(u"<Window><VerticalLayout><Button name=\"a\"/><Label name=\"l\"/><Button name=\"b\"/>"
          u"<Button name=\"c\"/></VerticalLayout></Window>");
    // Focus starts on the first tab stop, a.
    ASSERT_EQ(manager.GetFocus(), Find(u"a"));
    LRESULT r = 0;
    // The shift key-down is remembered so the next tab moves backwards.
    manager.PreTranslate(platform::WM_KEYDOWN, platform::VK_SHIFT, 0, r);
    // PreTranslate reports the tab as handled; backwards from the first stop wraps to the last, c.
    EXPECT_TRUE(manager.PreTranslate(platform::WM_KEYDOWN, platform::VK_TAB, 0, r));
    EXPECT_EQ(manager.GetFocus(), Find(u"c"));
    // After the shift key-up, tab moves forwards again.
    manager.PreTranslate(platform::WM_KEYUP, platform::VK_SHIFT, 0, r);
    manager.PreTranslate(platform::WM_KEYDOWN, platform::VK_TAB, 0, r);
    EXPECT_EQ(manager.GetFocus(), Find(u"a"));  // forward wraps to the first
    manager.PreTranslate(platform::WM_KEYDOWN, platform::VK_TAB, 0, r);
    EXPECT_EQ(manager.GetFocus(), Find(u"b"));  // the label is no tab stop
}

TEST_F(Manager, OptionGroupSelectsSilently) {
    Build(u"<Window><VerticalLayout>"
          u"<Option name=\"optHuyan\" group=\"tab1\" selected=\"true\"/>"
          u"<Option name=\"optJiankang\" group=\"tab1\"/>"
          u"<Option name=\"optGuanYu\" group=\"tab1\"/></VerticalLayout></Window>");
    auto* huyan = FindAs<COptionUI>(u"optHuyan");
    auto* jiankang = FindAs<COptionUI>(u"optJiankang");
    ASSERT_TRUE(huyan->IsSelected());
    recorder.notes.clear();
    Click(jiankang);
    // Only the clicked option reports; the option it deselects changes without a note.
    EXPECT_EQ(recorder.Seen(), (std::vector<std::string>{"click:optJiankang", "selectchanged:optJiankang"}));
    EXPECT_FALSE(huyan->IsSelected());
    EXPECT_TRUE(jiankang->IsSelected());
    recorder.notes.clear();
    Click(jiankang);  // already selected: a click and nothing else
    EXPECT_EQ(recorder.Seen(), (std::vector<std::string>{"click:optJiankang"}));
    // The group holds all three options.
    EXPECT_EQ(manager.GetOptionGroup(u"tab1")->GetSize(), 3);
}

TEST_F(Manager, GrouplessOptionAndCheckBoxToggle) {
    Build(u"<Window><VerticalLayout><Option name=\"o\"/><CheckBox name=\"c\"/></VerticalLayout></Window>");
    for (const char16_t* name : {u"o", u"c"}) {
        auto* option = FindAs<COptionUI>(name);
        recorder.notes.clear();
        Click(option);
        EXPECT_TRUE(option->IsSelected());
        Click(option);
        EXPECT_FALSE(option->IsSelected());
        const std::string n = CUiString(name).ToUtf8();
        // Without a group each click flips the state, and each sends a click and then a
        // selectchanged.
        EXPECT_EQ(recorder.Seen(), (std::vector<std::string>{"click:" + n, "selectchanged:" + n, "click:" + n,
                                                              "selectchanged:" + n}));
    }
}

TEST_F(Manager, ADestroyedOptionLeavesItsGroup) {
    Build(u"<Window><VerticalLayout name=\"v\"><Option name=\"a\" group=\"g\"/><Option name=\"b\" group=\"g\"/>"
          u"</VerticalLayout></Window>");
    auto* v = static_cast<CContainerUI*>(Find(u"v"));
    // With delayed destroy off, removal destroys each child at once.
    v->SetDelayedDestroy(false);
    v->Remove(Find(u"a"));
    ASSERT_NE(manager.GetOptionGroup(u"g"), nullptr);
    EXPECT_EQ(manager.GetOptionGroup(u"g")->GetSize(), 1);
    // Removing the group's last option removes the group itself.
    v->Remove(Find(u"b"));
    EXPECT_EQ(manager.GetOptionGroup(u"g"), nullptr);
    // The destroyed option can no longer be found by name.
    EXPECT_EQ(manager.FindControl(u"a"), nullptr);
}

// A pump with one named and one unnamed "click" entry, the unnamed first.
class Pump : public CNotifyPump {
public:
    void OnAny(TNotifyMsg& msg) { taken.push_back("any:" + msg.pSender->GetName().ToUtf8()); }
    void OnA(TNotifyMsg&) { taken.push_back("named:a"); }
    void OnValue(WPARAM w, LPARAM l) { taken.push_back("params:" + std::to_string(w) + "," + std::to_string(l)); }
    std::vector<std::string> taken;

protected:
    const TNotifyTable* GetMessageMap() const override {
        // The entries are built once; the unnamed click entry comes before the one for a.
        static const TNotifyTableEntry entries[] = {
            NotifyEntry<Pump>(u"click", u"", &Pump::OnAny),
            NotifyEntry<Pump>(u"click", u"a", &Pump::OnA),
            NotifyEntry<Pump>(u"tabselect", u"", &Pump::OnValue),
            NotifyEnd(),
        };
        // The table links to the base pump's map after these entries.
        static const TNotifyTable table{&CNotifyPump::GetThisMessageMap, entries};
        return &table;
    }
};

TEST(NotifyPump, NamedEntryWinsOverAnEarlierUnnamedOne) {
    Pump pump;
    CControlUI a, b;
    a.SetName(u"a");
    b.SetName(u"b");
    TNotifyMsg msg;
    msg.sType = u"click";
    msg.pSender = &a;
    // a matches both click entries, and the named one is taken.
    EXPECT_TRUE(pump.NotifyPump(msg));
    msg.pSender = &b;
    // b matches only the unnamed entry.
    EXPECT_TRUE(pump.NotifyPump(msg));
    msg.sType = u"tabselect";
    msg.wParam = 3;
    msg.lParam = 1;
    // OnValue receives the message's wParam 3 and lParam 1.
    EXPECT_TRUE(pump.NotifyPump(msg));
    msg.sType = u"Click";  // types compare exactly
    // No entry matches "Click", so the pump reports it unhandled.
    EXPECT_FALSE(pump.NotifyPump(msg));
    EXPECT_EQ(pump.taken, (std::vector<std::string>{"named:a", "any:b", "params:3,1"}));
}

TEST(NotifyPump, VirtualWindowPumpGoesFirst) {
    Pump outer, inner;
    ASSERT_TRUE(outer.AddVirtualWnd(u"Side", &inner));
    CControlUI b;
    b.SetName(u"b");
    TNotifyMsg msg;
    msg.sType = u"click";
    msg.pSender = &b;
    msg.sVirtualWnd = u"side";  // compared without case
    // The message goes to the pump registered as Side, and the outer pump does not handle it as
    // well.
    outer.NotifyPump(msg);
    EXPECT_EQ(inner.taken.size(), 1u);
    EXPECT_TRUE(outer.taken.empty());
}
