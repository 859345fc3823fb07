// The desktop's language on Windows: the mapping of the interface language,
// and what a process started in another language reads.
#include "platform/SystemLanguage.h"
#include "platform/win32/WindowsLanguage.h"
#include "tests/win32/TestFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

using platform::win32::LanguageIdFor;
using platform::win32::LocaleNameFor;

TEST(WindowsLanguage, OnlyChinesePrcIsTheChineseNotice) {
    const struct {
        unsigned short language;
        int id;
    } cases[] = {
        {0x0804, 2052},  // Chinese (PRC)
        {0x0409, 1033},  // English (United States)
        {0x0809, 1033},  // English (United Kingdom)
        {0x0404, 1033},  // Chinese (Taiwan)
        {0x0c04, 1033},  // Chinese (Hong Kong)
        {0x1004, 1033},  // Chinese (Singapore)
        {0x0407, 1033},  // German
        {0x0004, 1033},  // Chinese, no region
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageIdFor(c.language), c.id) << std::hex << c.language;
}

TEST(WindowsLanguage, LocaleNamesTakeTheGettextForm) {
    const struct {
        const wchar_t* windows;
        const char* locale;
    } cases[] = {
        {L"zh-CN", "zh_CN"},      {L"en-US", "en_US"}, {L"de-AT", "de_AT"},   {L"zh-Hant-TW", "zh_TW"},
        {L"sr-Latn-RS", "sr_RS"}, {L"es-419", "es_419"}, {L"de", "de"},       {L"", "C"},
        {L"EN-us", "C"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocaleNameFor(c.windows), c.locale) << wintest::Utf8(c.windows);
}

// Under wine a process's interface language follows the Unix locale it is
// started in (LC_ALL); the build runs this test so, once in Chinese (PRC)
// and once in German, with the answer expected in TAVOLEN_TEST_LANGUAGE
// ("<id> <locale name>"). On Windows the user's setting decides instead.
TEST(SystemLanguage, ReadsTheLanguageTheProcessRunsIn) {
    const std::wstring expected = wintest::ChildValue(L"TAVOLEN_TEST_LANGUAGE");
    if (expected.empty()) GTEST_SKIP() << "run with LC_ALL and TAVOLEN_TEST_LANGUAGE set (see cmake/WindowsBuild.cmake)";
    const size_t space = expected.find(L' ');
    ASSERT_NE(space, std::wstring::npos);
    EXPECT_EQ(platform::SystemLanguageId(), std::stoi(expected.substr(0, space)));
    EXPECT_EQ(platform::MessagesLocale(), wintest::Utf8(expected.substr(space + 1)));
}
