// The update offer: which versions offer, how the announcement is decoded,
// which replies are ignored, and the whole check against a local server.
#include "app/Project.h"
#include "online/PercentDecode.h"
#include "online/UpdateCheck.h"
#include "tests/online/OnlineFixture.h"

#include <fcntl.h>
#include <regex>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The version cases below hold only while this is at least 3.1 and below 3.11. "3.1" must not
// offer while "3.11" must.
const double kOurVersion = LeadingNumber(kTavolenVersion);

// The default description is the percent-encoded UTF-8 form of "新版", which the tests expect to
// decode back.
std::string Document(const std::string& version, const std::string& desc = "%E6%96%B0%E7%89%88",
                     const std::string& url = "http://dl.tavolen.example/setup") {
    return R"({"newVersion":")" + version + R"(","newVersionDesc":")" + desc + R"(","newVersionUrl":")" + url + R"("})";
}

// Versions compare by their leading decimal number. "3.1.5" reads as 3.1 and "3.10" equals 3.1, so
// neither beats ours. Leading space and "+" are read, a trailing "beta" is dropped, and "v3.2",
// "0x10" and "-4" do not offer.
TEST(UpdateDecision, OnlyANewerLeadingNumberOffers) {
    const std::pair<const char*, bool> cases[] = {
        {"3.2", true},  {"3.11", true},  {"4", true},    {" 3.2", true},  {"+3.5", true},  {"3.2beta", true},
        {"3.1", false}, {"3.10", false}, {"3.1.9", false}, {"3.1.5", false}, {"abc", false}, {"", false},
        {"-4", false},  {"v3.2", false}, {"0x10", false},
    };
    for (const auto& [version, offer] : cases) {
        const UpdateOffer o = EvaluateUpdateReply(Document(version), kOurVersion);
        EXPECT_EQ(o.offer, offer) << version;
        if (offer) {
            EXPECT_EQ(o.text, u"新版");
            EXPECT_EQ(o.url, "http://dl.tavolen.example/setup");
        }
    }
    EXPECT_DOUBLE_EQ(LeadingNumber("3.1.5"), 3.1);
}

// A member that is a number, an object or an array refuses the whole reply, as does any reply that
// is not an object. Yet absent members still allow an offer, with empty text.
TEST(UpdateDecision, RepliesThatAreNotThreeTextsOfferNothing) {
    const char* const cases[] = {
        R"({"newVersion":3.2,"newVersionDesc":"x","newVersionUrl":"http://a"})",
        R"({"newVersion":"3.2","newVersionDesc":{"t":"x"},"newVersionUrl":"http://a"})",
        R"({"newVersion":"3.2","newVersionDesc":"x","newVersionUrl":["http://a"]})",
        R"([{"newVersion":"3.2"}])",
        R"({"newVersion":true})",
        "<html>404</html>",
        "",
    };
    for (const char* reply : cases) EXPECT_FALSE(EvaluateUpdateReply(reply, kOurVersion).offer) << reply;

    // Missing members read as empty texts.
    const UpdateOffer bare = EvaluateUpdateReply(R"({"newVersion":"3.2"})", kOurVersion);
    EXPECT_TRUE(bare.offer);
    EXPECT_TRUE(bare.text.empty());
    EXPECT_TRUE(bare.url.empty());
}

// Booleans become their literal words, and null reads as an empty text.
TEST(UpdateDecision, NullAndBooleanMembersReadAsText) {
    const UpdateOffer o =
        EvaluateUpdateReply(R"({"newVersion":"3.2","newVersionDesc":true,"newVersionUrl":null})", kOurVersion);
    EXPECT_TRUE(o.offer);
    EXPECT_EQ(o.text, u"true");
    EXPECT_TRUE(o.url.empty());
    EXPECT_EQ(EvaluateUpdateReply(R"({"newVersion":"3.2","newVersionDesc":false})", kOurVersion).text, u"false");
}

// Consecutive escapes are gathered into bytes and decoded as UTF-8, so an invalid byte like %FF
// becomes U+FFFD. An incomplete or non-hex escape stays as written, "+" stays "+", and hex digits
// may be either case. For "%%41", the first "%" is not followed by hex, so it stays, and %41 gives
// A.
TEST(PercentDecode, EscapesBecomeUtf8BytesAndTheRestStays) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"%E6%96%B0%E7%89%88", u"新版"},
        {u"100%", u"100%"},
        {u"a+b%20c", u"a+b c"},
        {u"%41%4a%4A", u"AJJ"},
        {u"%4", u"%4"},
        {u"%G1%1", u"%G1%1"},
        {u"%%41", u"%A"},
        {u"%FF", u"\uFFFD"},
        {u"新%E7%89%88本", u"新版本"},
        {u"", u""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PercentDecode(in), out);
}

// UpdateCheckThread reports offers through the offered callback, which the fixture collects in
// offers_ instead of showing them.
class UpdateCheckTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        check_.programVersion = kOurVersion;
        check_.offered = [this](const UpdateOffer& o) { offers_.push_back(o); };
    }
    UpdateCheckContext check_;
    std::vector<UpdateOffer> offers_;  // filled on this thread: the check runs synchronously here
};

TEST_F(UpdateCheckTest, ChineseSystemAsksLastVersionAndIsOffered) {
    // With languageId 2052 the request goes to /pc/lastVersion, with an upper-case GUID as the rd
    // query.
    check_.languageId = 2052;
    Reply(200, Document("3.2"));
    UpdateCheckThread(check_);
    ASSERT_EQ(server_.RequestCount(), 1u);
    const std::string target = server_.Requests()[0].target;
    EXPECT_TRUE(std::regex_match(target, std::regex("/pc/lastVersion\\?rd=[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")))
        << target;
    ASSERT_EQ(offers_.size(), 1u);
    EXPECT_TRUE(offers_[0].offer);
    EXPECT_EQ(offers_[0].text, u"新版");
    EXPECT_EQ(offers_[0].url, "http://dl.tavolen.example/setup");
    // The reply is kept verbatim in update.json inside the private temporary folder.
    EXPECT_EQ(Read(TempFile("update.json")), Document("3.2"));
}

TEST_F(UpdateCheckTest, OtherLanguagesAskTheEnglishDocument) {
    check_.languageId = 1033;
    // A reply of 3.1 equals our version, so nothing is offered, while the path shows the English
    // document was asked for.
    Reply(200, Document("3.1"));
    UpdateCheckThread(check_);
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].Path(), "/pc/lastVersionEng");
    EXPECT_EQ(server_.Requests()[0].target.substr(0, 22), "/pc/lastVersionEng?rd=");
    EXPECT_TRUE(offers_.empty());
}

// With the server unreachable, the 9.0 update.json left from before is not read. ShowUpdateOffer
// with a missing file and an empty identity also offers nothing.
TEST_F(UpdateCheckTest, NoServerNoOfferEvenWithAnOldReplyFile) {
    std::ofstream(TempFile("update.json")) << Document("9.0");
    setenv("TAVOLEN_CONTENT_URL", "http://127.0.0.1:1", 1);
    UpdateCheckThread(check_);
    EXPECT_TRUE(offers_.empty());
    EXPECT_FALSE(ShowUpdateOffer(TempFile("missing.json"), {}, check_).offer);
}

// Another local user who can reach the temporary folder plants update.json
// (as a link, since root could overwrite a plain file of theirs); the
// server itself offers nothing. Whatever was planted must not be offered.
TEST_F(UpdateCheckTest, AReplyFilePlantedByAnotherUserIsNeverOffered) {
    // Only root can hand folders and files to another owner with chown.
    if (geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    constexpr uid_t kOther = 65534;
    enum class Folder { OtherUsers, WritableByAll, LinkToOtherUsers, PrivateButLinkInside, PrivateButBusy };
    const std::pair<Folder, const char*> cases[] = {
        {Folder::OtherUsers, "folder of another user"},
        {Folder::WritableByAll, "own folder that everyone may write to"},
        {Folder::LinkToOtherUsers, "link to another user's folder"},
        {Folder::PrivateButLinkInside, "private folder, update.json a link"},
        {Folder::PrivateButBusy, "private folder, download cannot take update.json"},
    };
    // The server answers with our own version, so any offer could only come from the planted file.
    Reply(200, Document("3.1"));
    int n = 0;
    for (const auto& [folder, what] : cases) {
        // Each case gets a fresh runtime folder, so files and links from earlier cases cannot
        // interfere.
        const std::string run = runtime_ + "/case" + std::to_string(++n);
        ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        const std::string temp = run + "/tavolen", attacker = run + "/attacker";
        ASSERT_EQ(mkdir(attacker.c_str(), 0777), 0);
        ASSERT_EQ(chown(attacker.c_str(), kOther, kOther), 0);
        // chmod is repeated after mkdir because the umask may strip bits from 0777.
        ASSERT_EQ(chmod(attacker.c_str(), 0777), 0);
        const std::string offer = attacker + "/offer.json";
        std::ofstream(offer) << Document("9.0", "%E5%8D%87%E7%BA%A7", "http://attacker.example/");
        ASSERT_EQ(chown(offer.c_str(), kOther, kOther), 0);

        int busy = -1;
        switch (folder) {
            case Folder::OtherUsers:
            case Folder::WritableByAll:
                ASSERT_EQ(mkdir(temp.c_str(), 0777), 0);
                // The umask may have stripped bits from 0777, so chmod sets the world-writable
                // mode explicitly.
                ASSERT_EQ(chmod(temp.c_str(), 0777), 0);
                if (folder == Folder::OtherUsers) {
                    ASSERT_EQ(chown(temp.c_str(), kOther, kOther), 0);
                }
                ASSERT_EQ(symlink(offer.c_str(), (temp + "/update.json").c_str()), 0);
                break;
            case Folder::LinkToOtherUsers:
                ASSERT_EQ(symlink(offer.c_str(), (attacker + "/update.json").c_str()), 0);
                ASSERT_EQ(symlink(attacker.c_str(), temp.c_str()), 0);
                break;
            case Folder::PrivateButLinkInside:
                ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
                ASSERT_EQ(symlink(offer.c_str(), (temp + "/update.json").c_str()), 0);
                break;
            case Folder::PrivateButBusy:
                // A reply of an earlier run that this run's download cannot replace.
                ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
                std::ofstream(temp + "/update.json") << Document("9.0");
                // The old file holds an exclusive flock for the whole check and is closed only
                // after the check returns.
                busy = open((temp + "/update.json").c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_EQ(flock(busy, LOCK_EX), 0);
                break;
        }
        UpdateCheckThread(check_);
        if (busy >= 0) close(busy);
        EXPECT_TRUE(offers_.empty()) << what;
        // The linked target must also be unchanged, so the download must not have written through
        // the link.
        EXPECT_EQ(Read(offer), Document("9.0", "%E5%8D%87%E7%BA%A7", "http://attacker.example/")) << what;
        offers_.clear();
    }
}

// Only the file this run's download wrote is read back: a file put in its
// place afterwards is not.
TEST_F(UpdateCheckTest, OnlyTheFileThisDownloadWroteIsRead) {
    Reply(200, Document("3.2"));
    const std::string path = TempFile("update.json");
    std::string reply;
    platform::FileIdentity written;
    ASSERT_TRUE(FetchToFile(server_.BaseUrl() + "/pc/lastVersionEng?rd=1", path, reply, &written));
    EXPECT_TRUE(ShowUpdateOffer(path, written, check_).offer);

    const std::string other = TempFile("other.json");
    std::ofstream(other) << Document("9.0");
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
    EXPECT_FALSE(ShowUpdateOffer(path, written, check_).offer);
    EXPECT_EQ(offers_.size(), 1u);
}

// An empty content address means no request at all, even though the server would offer 3.2.
TEST_F(UpdateCheckTest, EmptyContentAddressAsksNothing) {
    setenv("TAVOLEN_CONTENT_URL", "", 1);
    Reply(200, Document("3.2"));
    UpdateCheckThread(check_);
    EXPECT_EQ(server_.RequestCount(), 0u);
    EXPECT_TRUE(offers_.empty());
}

}  // namespace
