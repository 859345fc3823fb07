// `--install` on Windows against the real settings key of the test's wine
// prefix, removed before and after.
#include "app/ConfigStore.h"
#include "root/Installer.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

class InstallerTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tavolen"); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tavolen"); }
};

}  // namespace

TEST_F(InstallerTest, MakesTheSettingsKeyAndKeepsWhatAnEarlierInstallStored) {
    ASSERT_FALSE(ConfigKeyExists());
    EXPECT_TRUE(InstallForUser());
    EXPECT_TRUE(ConfigKeyExists());
    SaveConfigValue("pos", 70);
    EXPECT_TRUE(InstallForUser()) << "a second install";
    EXPECT_EQ(LoadConfigValue("pos", 40), 70);
}
