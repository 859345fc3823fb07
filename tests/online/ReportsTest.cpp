// Install, activity and event reports against a local statistics server,
// with the settings file as the state they keep.
#include "app/Clock.h"
#include "app/ReportsSettings.h"
#include "online/EventNames.h"
#include "online/Guid.h"
#include "online/Reports.h"
#include "tests/online/OnlineFixture.h"

#include <regex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// It matches an upper-case version-4 GUID, where the third group starts with 4 and the fourth with
// 8, 9, A or B.
const std::regex kGuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

class ReportsTest : public OnlineFixture {
protected:
    // The clock source is cleared before the base teardown, so a fixed time set by one test cannot
    // reach the next.
    void TearDown() override {
        SetClockSource({});
        OnlineFixture::TearDown();
    }
    // Local noon of a calendar day.
    static std::time_t LocalNoon(int year, int month, int day) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = 12;
        // A value of -1 lets mktime decide whether daylight saving applies, and noon keeps the
        // result on the intended calendar day even if the offset shifts by an hour.
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }
    // The store is the settings file, so uuid, FirstRun, ActiveTime and reports written by Reports
    // can be read back through the ConfigFixture helpers.
    Reports reports_{SettingsFileReportsStore()};

    std::string StoredUuid() {
        std::string uuid;
        LoadConfigString("uuid", uuid);
        return uuid;
    }
};

// StartInstallReport works on a thread, so the test waits for the request first and then for
// FirstRun to appear. The GUID sent in the query differs from the stored uuid.
TEST_F(ReportsTest, FirstStartStoresIdAndReportsAFreshGuid) {
    CreateKey();
    Reply(200, R"({"rlt":true})");
    reports_.StartInstallReport();
    ASSERT_TRUE(WaitForRequests(1));
    ASSERT_TRUE(testsupport::WaitFor([] { return HasConfigValue("FirstRun"); }, 10000));
    EXPECT_EQ(LoadConfigValue("FirstRun", -1), 0);

    const std::string uuid = StoredUuid();
    EXPECT_TRUE(std::regex_match(uuid, kGuid)) << uuid;
    const auto request = server_.Requests().at(0);
    const std::string prefix = "/statistics/newInstall.do?platType=0&uuid=";
    ASSERT_EQ(request.target.rfind(prefix, 0), 0u) << request.target;
    const std::string sent = request.target.substr(prefix.size());
    EXPECT_TRUE(std::regex_match(sent, kGuid)) << sent;
    EXPECT_NE(sent, uuid);
    EXPECT_EQ(Read(TempFile("newInstall.json")), R"({"rlt":true})");

    // The next start keeps the identifier and reports nothing.
    reports_.EnsureInstallId(NewGuidString());
    // EnsureInstallId keeps the stored identifier, and with FirstRun stored InstallReportThread
    // sends nothing, so the request count stays at 1.
    reports_.InstallReportThread();
    EXPECT_EQ(StoredUuid(), uuid);
    EXPECT_EQ(server_.RequestCount(), 1u);
}

// The setting "sz:" with nothing after it stores an empty uuid. The first call replaces it, and
// the second finds a non-empty one and keeps it.
TEST_F(ReportsTest, EmptyStoredIdIsReplaced) {
    CreateKey("uuid=sz:\n");
    reports_.EnsureInstallId("0F8E2A11-3B6C-4D2E-9A7B-5C1D2E3F4A5B");
    EXPECT_EQ(StoredUuid(), "0F8E2A11-3B6C-4D2E-9A7B-5C1D2E3F4A5B");
    reports_.EnsureInstallId("11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(StoredUuid(), "0F8E2A11-3B6C-4D2E-9A7B-5C1D2E3F4A5B");
}

// An rlt of false or 0, an empty body and a 404 page each still cost one request, but they leave
// FirstRun unset, so the report goes out again on the next start.
TEST_F(ReportsTest, RefusedInstallReportIsSentAgainNextStart) {
    CreateKey();
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {200, R"({"rlt":false})"}, {200, R"({"rlt":0})"}, {200, ""}, {404, "<html>404</html>"}}) {
        SCOPED_TRACE(body);
        Reply(status, body);
        const size_t before = server_.RequestCount();
        reports_.InstallReportThread();
        EXPECT_EQ(server_.RequestCount(), before + 1);
        EXPECT_FALSE(HasConfigValue("FirstRun"));
    }
}

// CreateKey is never called, so there is no settings file to mark the report as done. Every call,
// the thread included, sends a request, and no file is created.
TEST_F(ReportsTest, WithoutSettingsFileEveryStartReportsAndNothingIsStored) {
    Reply(200, R"({"rlt":true})");
    reports_.InstallReportThread();
    reports_.InstallReportThread();
    EXPECT_EQ(server_.RequestCount(), 2u);
    reports_.StartInstallReport();
    ASSERT_TRUE(WaitForRequests(3));
    EXPECT_FALSE(ConfigKeyExists());
}

TEST_F(ReportsTest, ActivityIsReportedAtMostOncePerDayOfTheYear) {
    struct Case {
        const char* what;
        std::string settings;
        std::time_t now;
        std::string reply;
        bool requested;
        int32_t storedAfter;  // -1: absent
    };
    const std::time_t day69 = LocalNoon(2024, 3, 9);           // leap year: 31 + 29 + 9
    const std::time_t day69NextYear = LocalNoon(2025, 3, 10);  // 31 + 28 + 10
    // Only the day number is compared, not the year. For example, 2025-03-10 is also day 69, so a
    // stored 69 from 2024 suppresses it. A refusal keeps the old 68, and a reply that is not JSON,
    // with nothing stored before, leaves ActiveTime absent.
    const Case cases[] = {
        {"never reported", "", day69, R"({"rlt":true})", true, 69},
        {"reported yesterday", "ActiveTime=dword:68\n", day69, R"({"rlt":1})", true, 69},
        {"reported today", "ActiveTime=dword:69\n", day69, R"({"rlt":true})", false, 69},
        {"same day number a year later", "ActiveTime=dword:69\n", day69NextYear, R"({"rlt":true})", false, 69},
        {"refused", "ActiveTime=dword:68\n", day69, R"({"rlt":false})", true, 68},
        {"not JSON", "", day69, "Service Unavailable", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateKey(c.settings);
        Reply(200, c.reply);
        const std::time_t now = c.now;
        // The clock is fixed to this case's noon, which SendActivityReport takes its day from. The
        // value is copied into the lambda so it outlives the loop variable.
        SetClockSource([now] { return now; });
        const size_t before = server_.RequestCount();
        reports_.SendActivityReport();
        // This is an ASSERT so that a missing request stops the case before back() is read.
        ASSERT_EQ(server_.RequestCount(), before + (c.requested ? 1 : 0));
        if (c.requested) {
            EXPECT_EQ(server_.Requests().back().target, "/statistics/dau.do?platType=0");
            // The raw reply is saved to collect.json even when it refuses.
            EXPECT_EQ(Read(TempFile("collect.json")), c.reply);
        }
        EXPECT_EQ(LoadConfigValue("ActiveTime", -1), c.storedAfter);
    }
}

// No clock source is set here, so the day compared is today's yearDay from the real clock. Polling
// is needed because ActiveTime is stored after the request.
TEST_F(ReportsTest, ActivityThreadReportsAndStoresTheDay) {
    CreateKey();
    Reply(200, R"({"rlt":true})");
    reports_.StartActivityReport();
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_TRUE(testsupport::WaitFor([] { return LoadConfigValue("ActiveTime", -1) == NowLocal().yearDay; }, 10000));
}

// Colour 4 maps to protect_color_2. That name is both the query value and the name of the reply
// file, and the file is polled because it is written after the request arrives.
TEST_F(ReportsTest, EventIsSentByNameIntoAFileOfThatName) {
    Reply(200, R"({"rlt":true})");
    reports_.SendEvent(ColourEventName(4));
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(server_.Requests()[0].target, "/statistics/onEvent.do?platType=0&eventName=protect_color_2");
    EXPECT_TRUE(testsupport::WaitFor([&] { return Read(TempFile("protect_color_2")) == R"({"rlt":true})"; }, 10000));
}

// Null, empty, and names with slashes, dots, an ampersand or a space send nothing. The valid event
// sent afterwards is the only request, and the 200 ms pause gives any stray sender time to show
// up.
TEST_F(ReportsTest, EventNamesThatCouldEscapeSendNothing) {
    for (const char* name : {static_cast<const char*>(nullptr), "", "../../config", "a&uuid=1", "x y", "ev/ent"})
        reports_.SendEvent(name);
    reports_.SendEvent(kEventSettingTiredUseTrue);
    ASSERT_TRUE(WaitForRequests(1));
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(server_.RequestCount(), 1u);
    // The spelling "ture" is the constant's value as sent to the server.
    EXPECT_EQ(server_.Requests()[0].target, "/statistics/onEvent.do?platType=0&eventName=setting_tireduse_ture");
}

// The mapping is not the identity: colours 2 and 4 swap names, and numbers outside 1 to 5 give
// nullptr.
TEST(EventNames, ColoursMapToTheServersNumbers) {
    const std::pair<int, const char*> cases[] = {{1, "protect_color_1"}, {2, "protect_color_4"},
                                                 {3, "protect_color_3"}, {4, "protect_color_2"},
                                                 {5, "protect_color_5"}};
    for (const auto& [colour, name] : cases) EXPECT_STREQ(ColourEventName(colour), name) << colour;
    EXPECT_EQ(ColourEventName(0), nullptr);
    EXPECT_EQ(ColourEventName(6), nullptr);
}

// The user's switch stored off works like an empty statistics address: no
// thread, no request, no reply file, nothing stored.
TEST_F(ReportsTest, SwitchedOffOrEmptyAddressSendsNoReportAtAll) {
    struct Case {
        const char* what;
        const char* settings;
        bool emptyAddress;
    };
    const Case cases[] = {
        {"empty statistics address", "", true},
        {"switched off by the user", "reports=dword:0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case blocks the reports in one way only, by the empty address or by the stored
        // switch, with the other left as in use.
        setenv("TAVOLEN_STATS_URL", c.emptyAddress ? "" : server_.BaseUrl().c_str(), 1);
        CreateKey(c.settings);
        Reply(200, R"({"rlt":true})");
        reports_.StartInstallReport();
        reports_.InstallReportThread();
        reports_.StartActivityReport();
        reports_.SendActivityReport();
        reports_.SendEvent(kEventMainHealth);
        // The 300 ms pause lets any thread that did start reach the server before the count is
        // checked.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(server_.RequestCount(), 0u);
        for (const char* file : {"newInstall.json", "collect.json", "main_health"})
            EXPECT_FALSE(Exists(TempFile(file))) << file;
        EXPECT_FALSE(HasConfigValue("FirstRun"));
        EXPECT_FALSE(HasConfigValue("ActiveTime"));
    }
}

// SwitchedOn is true while nothing is stored. Switch writes reports=dword:0 or reports=dword:1 to
// the file, and the event sent while it is off makes no request.
TEST_F(ReportsTest, SwitchIsOnUntilStoredOffAndBackOn) {
    CreateKey();
    Reply(200, R"({"rlt":true})");
    EXPECT_TRUE(reports_.SwitchedOn());
    reports_.Switch(false);
    EXPECT_NE(FileText().find("reports=dword:0\n"), std::string::npos) << FileText();
    reports_.SendEvent(kEventMainAbout);
    reports_.Switch(true);
    EXPECT_NE(FileText().find("reports=dword:1\n"), std::string::npos) << FileText();
    reports_.SendEvent(kEventMainProtect);
    ASSERT_TRUE(WaitForRequests(1));
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].target, "/statistics/onEvent.do?platType=0&eventName=main_protect");
}

}  // namespace
