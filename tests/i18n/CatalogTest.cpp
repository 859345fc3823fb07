// The catalog reader, the translation function and the choice of catalog:
// real msgfmt output (the English catalog linked into the program), and
// catalogs written here, sound and broken.
#include <deque>
#include <gtest/gtest.h>

#include <cstdlib>

#include "i18n/CatalogChoice.h"
#include "i18n/MoCatalog.h"
#include "i18n/PrintfConversions.h"
#include "i18n/Translate.h"
#include "platform/SystemLanguage.h"
#include "resources/Resources.h"
#include "tests/i18n/MoWriter.h"

namespace {

using testsupport::MoEntry;
using testsupport::WriteMo;

// A catalog reads its bytes in place, so they must outlive it: the bytes of
// every catalog a test loads are kept until the test program ends.
bool Load(i18n::MoCatalog& c, std::vector<unsigned char> bytes) {
    // A deque keeps references to its elements valid when more are pushed at the back, so the
    // pointer handed to an earlier catalog stays good after later loads.
    static std::deque<std::vector<unsigned char>> kept;
    kept.push_back(std::move(bytes));
    return c.Load(kept.back().data(), kept.back().size());
}

// The catalog here is the one linked into the program as a named resource, so this checks the
// reader against real msgfmt output rather than only against the layout MoWriter writes.
TEST(MoCatalog, ReadsTheEnglishCatalogThatMsgfmtCompiled) {
    const res::ResourceBytes en = res::FindNamedResource("MO", "en");
    ASSERT_NE(en.data, nullptr);
    i18n::MoCatalog c;
    ASSERT_TRUE(c.Load(en.data, en.size));
    EXPECT_STREQ(c.Find("护眼"), "Filter");
    EXPECT_STREQ(c.Find("距离疲劳还剩%s分钟"), "Fatigue in %s min");
    EXPECT_EQ(c.Find(""), nullptr);  // the header is no translation
    EXPECT_EQ(c.Find("没有这个"), nullptr);
    // More than 50 entries catches a catalog that loads but holds only a few strings.
    EXPECT_GT(c.Size(), 50u);
}

TEST(MoCatalog, ReadsBothByteOrdersAndTheSingularOfPluralEntries) {
    // Each catalog is written once little-endian and once big-endian; `<< big` tells which order
    // failed.
    for (bool big : {false, true}) {
        i18n::MoCatalog c;
        // The second entry is a plural one: msgid and msgstr each hold the singular and plural
        // joined by a NUL. The explicit lengths are needed because a plain literal would stop at
        // that NUL: 6 bytes of 分钟, 1 NUL and 9 bytes of 分钟们 give 16, and 6 + 1 + 7 give 14. Find
        // then matches on the singular and returns the singular translation.
        ASSERT_TRUE(Load(c, WriteMo({{"关闭", "Close"}, {std::string("分钟\0分钟们", 16), std::string("minute\0minutes", 14)}},
                                    testsupport::kUtf8MoHeader, big)))
            << big;
        EXPECT_STREQ(c.Find("关闭"), "Close") << big;
        EXPECT_STREQ(c.Find("分钟"), "minute") << big;
    }
}

// Whatever the bytes say, nothing outside them is read and a broken
// catalog is no catalog, also when a sound one was loaded before.
TEST(MoCatalog, RefusesBrokenCatalogs) {
    // The vector is taken by value, so `good` itself is never changed. The four bytes at `at` are
    // overwritten with v, least significant first, which is the order WriteMo uses by default.
    auto patched = [](std::vector<unsigned char> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    const std::vector<unsigned char> good = WriteMo({{"关闭", "Close"}});
    // This is the offset of the translation table. The header takes 28 bytes, and the table of
    // originals takes 8 bytes for each of the 2 entries (the header entry "" and 关闭), so the table
    // starts at 44.
    const uint32_t translations = 28 + 8 * 2;
    // Each table slot is a length word and then an offset word. So `translations + 8` is the
    // length of 关闭's translation and `translations + 8 + 4` is its offset. A length of 4 for
    // "Close" leaves 'e' where the NUL should be, and 0xFFFFFFFF makes offset plus length wrap
    // past 32 bits.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the header", std::vector<unsigned char>(good.begin(), good.begin() + 27)},
        {"wrong magic", patched(good, 0, 0x12345678)},
        {"major revision 2", patched(good, 4, 0x00020000)},
        {"more strings than the table holds", patched(good, 8, 0x10000000)},
        {"original table past the end", patched(good, 12, uint32_t(good.size()) - 4)},
        {"translation past the end", patched(good, translations + 8 + 4, uint32_t(good.size()))},
        {"length that wraps around", patched(good, translations + 8, 0xFFFFFFFF)},
        {"string without its NUL", patched(good, translations + 8, 4)},
        {"cut off before the last NUL", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"no header", WriteMo({{"关闭", "Close"}}, nullptr)},
        {"not UTF-8", WriteMo({{"关闭", "Close"}}, "Content-Type: text/plain; charset=GB2312\n")},
    };
    // Each case first loads the sound catalog, so a failed Load must also drop the earlier
    // entries. Size 0 and a null Find show it holds nothing, neither half-read nor old entries.
    for (const Case& c : cases) {
        i18n::MoCatalog catalog;
        ASSERT_TRUE(Load(catalog, good));
        EXPECT_FALSE(Load(catalog, c.bytes)) << c.what;
        EXPECT_EQ(catalog.Size(), 0u) << c.what;
        EXPECT_EQ(catalog.Find("关闭"), nullptr) << c.what;
    }
}

class Translation : public ::testing::Test {
protected:
    // TearDown runs before the member catalog is destroyed, so the global translation never points
    // at a dead catalog once the test ends.
    void TearDown() override { i18n::UseCatalog(nullptr); }
    i18n::MoCatalog catalog;
};

TEST_F(Translation, WithoutACatalogEveryTextStaysAsWritten) {
    const char* text = "护眼";
    // EXPECT_EQ compares pointers here: with no catalog, Tr returns the very pointer it was given.
    EXPECT_EQ(i18n::Tr(text), text);
    EXPECT_EQ(i18n::TrFormat("%s分钟", "5"), "5分钟");
    EXPECT_TRUE(i18n::SourceLanguage());
}

TEST_F(Translation, TextsAndFormatsComeFromTheCatalog) {
    // The entry 空 maps to an empty msgstr, which must count as no translation.
    ASSERT_TRUE(Load(catalog, WriteMo({{"护眼", "Filter"}, {"%s分钟", "%s min"}, {"空", ""}})));
    i18n::UseCatalog(&catalog);
    EXPECT_FALSE(i18n::SourceLanguage());
    EXPECT_STREQ(i18n::Tr("护眼"), "Filter");
    EXPECT_STREQ(i18n::Tr("未翻译"), "未翻译");
    EXPECT_STREQ(i18n::Tr("空"), "空");  // an empty translation is none
    EXPECT_EQ(i18n::TrFormat("%s分钟", "5"), "5 min");
}

// A translated format that would read its arguments differently is not used.
TEST_F(Translation, AFormatWhoseConversionsDifferFallsBackToTheOriginal) {
    // The first translation reads a %d where the original reads %s and adds one more %s. The
    // second appends %n. Only the third keeps the original's single %d, so only its translation is
    // used.
    ASSERT_TRUE(Load(catalog, WriteMo({{"%s分钟", "%d min %s"}, {"%s小时", "%s h %n"}, {"共%d个", "%d in all"}})));
    i18n::UseCatalog(&catalog);
    EXPECT_EQ(i18n::TrFormat("%s分钟", "5"), "5分钟");
    EXPECT_EQ(i18n::TrFormat("%s小时", "2"), "2小时");
    EXPECT_EQ(i18n::TrFormat("共%d个", 7), "7 in all");
}

TEST(PrintfArguments, OneTypePerArgument) {
    using V = std::vector<std::string>;
    const struct {
        const char* format;
        std::optional<V> args;
    } cases[] = {
        {"no conversion", V{}},
        {"100%% sure", V{}},
        {"%s分钟", V{"s"}},
        {"%-5.1f h, %*d, %lu", V{"f", "*", "d", "lu"}},
        {"%.*s|%02d", V{"*", "s", "d"}},
        {"100%", std::nullopt},      // a '%' without its letter
        {"%y", std::nullopt},        // no such conversion
        {"%1$s", std::nullopt},      // positional arguments are not used here
    };
    // PrintfArguments yields one entry per argument read. Flags, widths and precisions are
    // dropped, a '*' takes its own argument, a length modifier stays with its letter ("lu") and %%
    // takes none. Trace: "%.*s|%02d" gives "*", "s", "d".
    for (const auto& c : cases) EXPECT_EQ(i18n::PrintfArguments(c.format), c.args) << c.format;
    EXPECT_TRUE(i18n::SameArguments("距离疲劳还剩%s分钟", "Fatigue in %s min"));
    // The translation drops the argument, and the third check shows that the order of the
    // arguments counts too.
    EXPECT_FALSE(i18n::SameArguments("%s统计", "Stats"));
    EXPECT_FALSE(i18n::SameArguments("%s %d", "%d %s"));
}

TEST(CatalogChoice, ChineseNeedsNoneAndEverythingElseFallsBackToEnglish) {
    using V = std::vector<std::string>;
    const struct {
        const char* locale;
        V names;
    } cases[] = {
        {"zh_CN.UTF-8", {}},
        {"zh_TW", {}},
        {"zh", {}},
        {"en_US.UTF-8", {"en_US", "en"}},
        {"en", {"en"}},
        {"de_AT.UTF-8@euro", {"de_AT", "de", "en"}},
        {"pt_BR", {"pt_BR", "pt", "en"}},
        {"C.UTF-8", {"en"}},
        {"POSIX", {"en"}},
        {"C", {"en"}},
        {"", {"en"}},
    };
    for (const auto& c : cases) {
        // The codeset after '.' and the modifier after '@' are dropped. The full name is followed
        // by the bare language and then "en" unless that is already listed: "de_AT.UTF-8@euro"
        // gives de_AT, de, en. Chinese locales of any region give no names, and exactly then
        // IsSourceLocale is true.
        EXPECT_EQ(i18n::CatalogNames(c.locale), c.names) << c.locale;
        EXPECT_EQ(i18n::IsSourceLocale(c.locale), c.names.empty()) << c.locale;
    }
}

// LC_ALL before LC_MESSAGES before LANG; empty values do not count.
TEST(MessagesLocale, TheFirstVariableSetDecides) {
    const struct {
        const char *all, *messages, *lang, *locale;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "en_GB.UTF-8"},
        {"de_DE.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8"},
        {"", "", "zh_TW.UTF-8", "zh_TW.UTF-8"},
        {nullptr, nullptr, nullptr, "C"},
    };
    for (const auto& c : cases) {
        // Every variable is set or unset in every case, so nothing from the test's own environment
        // or an earlier case can decide the result.
        for (auto [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}}) {
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
        EXPECT_EQ(platform::MessagesLocale(), c.locale);
        // Only locales that begin with zh_CN give 2052; every other one, zh_TW included, gives
        // 1033.
        EXPECT_EQ(platform::SystemLanguageId(), std::string(c.locale).rfind("zh_CN", 0) == 0 ? 2052 : 1033) << c.locale;
    }
}

}  // namespace
