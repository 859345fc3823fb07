#pragma once
// Points the settings store at a private folder; the settings file exists
// only when a test creates it.
#include "app/ConfigStore.h"
#include "platform/Paths.h"
#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
    }
    // Lays down the settings file as given, after this process's own pending
    // writes have landed (they would otherwise still overlay the new file).
    void CreateKey(const std::string& content = std::string()) {
        FlushConfig();
        ASSERT_TRUE(PrepareConfigKey());
        std::ofstream(platform::SettingsFilePath(), std::ios::trunc) << content;
    }
    std::string FileText() const {
        FlushConfig();
        return TextOf(platform::SettingsFilePath());
    }

public:
    static std::string TextOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

protected:
    testsupport::TempDir dir_;
};
