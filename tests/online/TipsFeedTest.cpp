// The tips feed: how a download is split into tips and bounded, how a tip is
// wrapped for the health page, where a pick comes from, and the download
// against a local content server.
#include "app/Clock.h"
#include "online/BuiltInTips.h"
#include "online/TipsFeed.h"
#include "online/Utf8.h"
#include "tests/online/OnlineFixture.h"

namespace {

using Tips = std::vector<std::u16string>;

TEST(TipsSplit, OneTipPerCarriageReturnWithoutLineFeeds) {
    const std::pair<std::u16string, Tips> cases[] = {
        {u"甲\r\n乙\r\n", {u"甲", u"乙"}},
        {u"甲\r\n乙", {u"甲"}},
        {u"", {}},
        {u"no carriage return\n", {}},
        {u"\r\n\r\n", {u"", u""}},
        {u"a\nb\r", {u"ab"}},
        {u"x\r\ry\r", {u"x", u"", u"y"}},
    };
    for (const auto& [reply, tips] : cases) EXPECT_EQ(SplitTips(reply), tips);
}

TEST(TipsTable, KeepsTheFirst255TipsOfAtMost254Units) {
    Tips many;
    for (int i = 0; i < 300; ++i) many.push_back(u"tip " + std::u16string(1, char16_t(u'A' + i % 26)));
    std::u16string reply;
    for (const auto& t : many) reply += t + u"\r\n";
    const Tips split = SplitTips(reply);
    ASSERT_EQ(split.size(), 255u);

    TipsTable table;
    table.Replace(split);
    EXPECT_EQ(table.Count(), 255);
    std::u16string tip;
    ASSERT_TRUE(table.Pick(254, tip));
    EXPECT_EQ(tip, many[254]);
    ASSERT_TRUE(table.Pick(255, tip));
    EXPECT_EQ(tip, many[0]);

    table.Replace(many);
    EXPECT_EQ(table.Count(), 255);

    std::u16string pair = u"\U0001F440";
    table.Replace({std::u16string(300, u'长'), std::u16string(253, u'a') + pair + u"b", std::u16string(254, u'c')});
    ASSERT_TRUE(table.Pick(0, tip));
    EXPECT_EQ(tip, std::u16string(254, u'长'));
    ASSERT_TRUE(table.Pick(1, tip));
    EXPECT_EQ(tip, std::u16string(253, u'a'));  // no half of a surrogate pair
    ASSERT_TRUE(table.Pick(2, tip));
    EXPECT_EQ(tip.size(), 254u);

    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Pick(0, tip));
}

TEST(TipsWrap, LinesOf28UnitsEachEndedByCrLf) {
    const std::u16string builtIn0 = Utf8ToUtf16(kBuiltInTips[0]);
    ASSERT_EQ(builtIn0.size(), 69u);
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u"\r\n"},
        {std::u16string(27, u'a'), std::u16string(27, u'a') + u"\r\n"},
        {std::u16string(28, u'a'), std::u16string(28, u'a') + u"\r\n\r\n"},
        {std::u16string(56, u'b'), std::u16string(28, u'b') + u"\r\n" + std::u16string(28, u'b') + u"\r\n\r\n"},
        {builtIn0,
         builtIn0.substr(0, 28) + u"\r\n" + builtIn0.substr(28, 28) + u"\r\n" + builtIn0.substr(56) + u"\r\n"},
    };
    for (const auto& [tip, wrapped] : cases) EXPECT_EQ(WrapTip(tip), wrapped) << tip.size();
}

class TipsFeedTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        OnlineTips().Clear();
    }
    void TearDown() override {
        OnlineTips().Clear();
        OnlineFixture::TearDown();
    }
};

TEST_F(TipsFeedTest, BuiltInTipsUntilADownloadBringsSome) {
    for (unsigned r : {0u, 17u, 18u, 37u}) EXPECT_EQ(ChooseTip(r), Utf8ToUtf16(kBuiltInTips[r % 18])) << r;

    std::u16string shown;
    const auto show = [&](const std::u16string& text) { shown = text; };
    const std::u16string picked = PickTip(TickCountMs(), show);
    EXPECT_EQ(shown, picked);
    bool isWrappedBuiltIn = false;
    for (const char* tip : kBuiltInTips) isWrappedBuiltIn |= picked == WrapTip(Utf8ToUtf16(tip));
    EXPECT_TRUE(isWrappedBuiltIn);

    Reply(200, "甲\r\n乙\r\n");
    TipsFetchThread();
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].Path(), "/pc/tips");
    EXPECT_EQ(server_.Requests()[0].target.size(), std::string("/pc/tips?rd=").size() + 36);
    EXPECT_EQ(OnlineTips().Count(), 2);
    EXPECT_EQ(ChooseTip(0), u"甲");
    EXPECT_EQ(ChooseTip(3), u"乙");
    const std::u16string next = PickTip(TickCountMs(), show);
    EXPECT_TRUE(next == u"甲\r\n" || next == u"乙\r\n");
}

TEST_F(TipsFeedTest, FailedEmptyOrErrorDownloadFallsBackToBuiltIns) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool stopServer;
    };
    const Case cases[] = {
        {"empty reply", 200, "", false},
        {"error page", 404, "<html>\r\nNot Found\r\n</html>\r\n", false},
        {"no server", 200, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply(200, "甲\r\n乙\r\n");
        TipsFetchThread();
        ASSERT_EQ(OnlineTips().Count(), 2);
        Reply(c.status, c.body);
        if (c.stopServer) server_.Stop();
        TipsFetchThread();
        EXPECT_EQ(OnlineTips().Count(), 0);
        EXPECT_EQ(ChooseTip(5), Utf8ToUtf16(kBuiltInTips[5]));
    }
}

}  // namespace
