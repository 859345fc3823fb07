/*
 * Checks RegistryStore against real keys under HKEY_CURRENT_USER. Each test gets a root of its
 * own, with a Config key for settings and a Run key for autostart, and the whole tree is deleted
 * afterwards. Create, Raw and Read go to the registry API directly, so a test can place values as
 * another program might and inspect the stored type and bytes without the store. The tests cover
 * numbers as REG_DWORD, texts as UTF-16 REG_SZ, values of the wrong type, a missing key, and the
 * autostart value.
 */
#include "platform/win32/RegistryStore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

using platform::win32::RegistryStore;

namespace {

// Each test gets keys of its own under HKEY_CURRENT_USER\Software\TavolenTest,
// removed afterwards.
class RegistryStoreTest : public testing::Test {
protected:
    // For the first test in process 1234 the base is Software\TavolenTest\1234-1, then 1234-2;
    // serial_ is static, so tests of one run never share keys.
    void SetUp() override {
        const std::wstring base = L"Software\\TavolenTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++serial_);
        root_ = base;
        settings_ = base + L"\\Config";
        run_ = base + L"\\Run";
    }
    // Removes the root with Config and Run beneath it; the result is not checked, so a test that
    // never created them is no failure.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    // An ASSERT here returns only from this helper, not from the test that called it.
    void Create(const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Writes a value as another program might have left it.
    void Raw(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    struct Stored {
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> bytes;
    };
    // Queries twice, first with no buffer to learn the size, then into a buffer of that size; when
    // the key or value is absent, present stays false with type 0 and no bytes.
    Stored Read(const std::wstring& path, const wchar_t* name) {
        Stored s;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return s;
        DWORD size = 0;
        if (RegQueryValueExW(key, name, nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
            s.bytes.resize(size);
            s.present = RegQueryValueExW(key, name, nullptr, &s.type, s.bytes.data(), &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
        return s;
    }
    RegistryStore Store() { return RegistryStore(settings_, run_); }

    static inline int serial_ = 0;
    std::wstring root_, settings_, run_;
};

}  // namespace

TEST_F(RegistryStoreTest, NumbersAreFourByteDwordsAndComeBackSigned) {
    Create(settings_);
    const RegistryStore store = Store();
    // INT32_MIN must come back negative from its unsigned DWORD, and the default 7 differs from
    // every value saved, so a failed load would show.
    for (int32_t v : {0, 1, -1, 100, INT32_MAX, INT32_MIN}) {
        ASSERT_TRUE(store.SaveNumber("pos", v)) << v;
        EXPECT_EQ(store.LoadNumber("pos", 7), v);
        const Stored s = Read(settings_, L"pos");
        EXPECT_EQ(s.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(s.bytes.size(), 4u);
    }
    EXPECT_EQ(store.LoadNumber("hycolor", 3), 3);  // absent: the default
    EXPECT_TRUE(store.Has("pos"));
    EXPECT_FALSE(store.Has("hycolor"));
}

TEST_F(RegistryStoreTest, WithoutTheKeyReadsGiveDefaultsAndWritesCreateNothing) {
    const RegistryStore store = Store();
    EXPECT_FALSE(store.KeyExists());
    EXPECT_EQ(store.LoadNumber("Intelligence", 1), 1);
    // Writes fail rather than create the key; the second KeyExists confirms nothing was made.
    EXPECT_FALSE(store.SaveNumber("Intelligence", 0));
    EXPECT_FALSE(store.SaveText("uuid", "x"));
    // Preset so that a failed load is seen to leave the out-parameter untouched.
    std::string text = "kept";
    EXPECT_FALSE(store.LoadText("uuid", text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(store.KeyExists());
    ASSERT_TRUE(store.CreateKey());
    EXPECT_TRUE(store.KeyExists());
    EXPECT_TRUE(store.SaveNumber("Intelligence", 0));
    EXPECT_TRUE(store.CreateKey());  // an existing key is left as it is
    EXPECT_EQ(store.LoadNumber("Intelligence", 1), 0);
}

TEST_F(RegistryStoreTest, AValueOfAnotherTypeIsNotReadAsOne) {
    Create(settings_);
    // Four bytes of another type would fill a number's buffer exactly: the
    // text "1" with its null would read as 49.
    const wchar_t one[] = L"1";
    const wchar_t twelve[] = L"12";
    const unsigned char four[4] = {9, 0, 0, 0};
    const unsigned char eight[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    struct Case {
        const wchar_t* name;
        DWORD type;
        const void* data;
        DWORD size;
    };
    // Each case has the wrong type for a number: "1" is four bytes with its null, "12" six, and
    // the binary values are four and eight bytes; every load must give its default.
    for (const Case& c : {Case{L"pos", REG_SZ, one, sizeof one}, Case{L"hycolor", REG_SZ, twelve, sizeof twelve},
                          Case{L"sleephelper", REG_BINARY, four, sizeof four},
                          Case{L"AutoRun", REG_BINARY, eight, sizeof eight}})
        Raw(settings_, c.name, c.type, c.data, c.size);
    // The other way round: a DWORD under a text's name is not read as text.
    const DWORD number = 5;
    Raw(settings_, L"uuid", REG_DWORD, &number, sizeof number);
    const RegistryStore store = Store();
    EXPECT_EQ(store.LoadNumber("pos", 40), 40);
    EXPECT_EQ(store.LoadNumber("hycolor", 1), 1);
    EXPECT_EQ(store.LoadNumber("sleephelper", 0), 0);
    EXPECT_EQ(store.LoadNumber("AutoRun", 0), 0);
    std::string out = "kept";
    EXPECT_FALSE(store.LoadText("uuid", out));
    EXPECT_EQ(out, "kept");
}

TEST_F(RegistryStoreTest, TextsAreUtf16InTheRegistryAndUtf8Here) {
    Create(settings_);
    const RegistryStore store = Store();
    struct Case {
        const char* utf8;
        const wchar_t* wide;
    };
    // The empty text is stored as its null alone, two bytes; "护眼 ok" is nine UTF-8 bytes but five
    // UTF-16 units, so twelve bytes with the null.
    for (const Case& c : {Case{"", L""}, Case{"3f2a-77", L"3f2a-77"}, Case{"护眼 ok", L"\u62a4\u773c ok"}}) {
        ASSERT_TRUE(store.SaveText("uuid", c.utf8));
        const Stored s = Read(settings_, L"uuid");
        EXPECT_EQ(s.type, static_cast<DWORD>(REG_SZ));
        const std::wstring expected(c.wide);
        ASSERT_EQ(s.bytes.size(), (expected.size() + 1) * sizeof(wchar_t)) << c.utf8;  // with its null
        EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(s.bytes.data())), expected);
        std::string back;
        ASSERT_TRUE(store.LoadText("uuid", back));
        EXPECT_EQ(back, c.utf8);
    }
    // Another program may store a text without its terminating null.
    const wchar_t bare[] = {L'a', L'b', L'c'};
    // Six bytes and no null: LoadText must stop at the stored size.
    Raw(settings_, L"uuid", REG_SZ, bare, sizeof bare);
    std::string back;
    ASSERT_TRUE(store.LoadText("uuid", back));
    EXPECT_EQ(back, "abc");
}

TEST_F(RegistryStoreTest, AutostartIsTheRunValueWithTheQuotedPathAndMinusA) {
    Create(run_);
    const RegistryStore store = Store();
    const std::wstring exe = L"C:\\Program Files\\Tavolen\\tavolen.exe";
    ASSERT_TRUE(store.EnableAutostart(exe));
    const Stored s = Read(run_, L"tavolen");
    ASSERT_TRUE(s.present);
    EXPECT_EQ(s.type, static_cast<DWORD>(REG_SZ));
    // The path has a space in it, so it is quoted before the -a.
    const std::wstring expected = L"\"C:\\Program Files\\Tavolen\\tavolen.exe\" -a";
    ASSERT_EQ(s.bytes.size(), (expected.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(s.bytes.data())), expected);
    EXPECT_TRUE(store.DisableAutostart());
    EXPECT_FALSE(Read(run_, L"tavolen").present);
    EXPECT_TRUE(store.DisableAutostart());  // nothing left to remove is no failure
}
