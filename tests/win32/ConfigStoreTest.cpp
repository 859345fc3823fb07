// The program's settings calls on Windows, against the real settings key
// and Run key of the test's wine prefix, both put back afterwards.
#include "app/ConfigStore.h"
#include "platform/win32/RegistryStore.h"

#include <gtest/gtest.h>
#include <windows.h>

using platform::win32::RegistryStore;

namespace {

class ConfigStoreTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tavolen"); }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tavolen");
        DisableAutostart();
    }
};

std::wstring RunValue() {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, RegistryStore::kRunKey, L"tavolen", RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return std::wstring();
    return data;
}

}  // namespace

TEST_F(ConfigStoreTest, WithoutTheKeyReadsGiveDefaultsAndWritesDoNothing) {
    EXPECT_FALSE(ConfigKeyExists());
    SaveConfigValue("pos", 70);
    EXPECT_EQ(LoadConfigValue("pos", 40), 40);
    EXPECT_FALSE(ConfigKeyExists());  // a write never makes the key
}

TEST_F(ConfigStoreTest, ValuesRoundTripUnderTheKeyThatStartUpMakes) {
    ASSERT_TRUE(PrepareConfigKey());
    EXPECT_TRUE(ConfigKeyExists());
    SaveConfigValue("pos", 70);
    SaveConfigValue("Intelligence", 1);
    SaveConfigString("uuid", "0F8E2A11-3B6C\r\n-4D2E");
    FlushConfig();
    EXPECT_EQ(LoadConfigValue("pos", 40), 70);
    EXPECT_EQ(LoadConfigValue("Intelligence", 0), 1);
    std::string text;
    ASSERT_TRUE(LoadConfigString("uuid", text));
    EXPECT_EQ(text, "0F8E2A11-3B6C-4D2E");  // line breaks dropped
    EXPECT_TRUE(HasConfigValue("uuid"));
    EXPECT_FALSE(HasConfigValue("nothing"));
    // The number is a REG_DWORD, as another program reading the key expects.
    DWORD type = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, RegistryStore::kSettingsKey, L"pos", RRF_RT_ANY, &type, nullptr,
                           nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(ConfigStoreTest, LogonStartIsTheRunValueWithThisExecutableAndDashA) {
    ASSERT_TRUE(EnableAutostart());
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    EXPECT_EQ(RunValue(), L"\"" + std::wstring(exe) + L"\" -a");
    DisableAutostart();
    EXPECT_EQ(RunValue(), L"");
}
