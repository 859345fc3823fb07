// Handing an address to the desktop's opener on Windows. A web address would
// start a browser on the machine running the tests, so the opener is given a
// command file here: what ShellExecuteW does with both is the same call.
#include "platform/OpenAddress.h"
#include "tests/win32/TestFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

TEST(OpenWithDesktop, TheOpenerRunsWithoutBeingWaitedFor) {
    wintest::TestFolder dir;
    const std::wstring marker = dir.Wide(L"opened");
    ASSERT_TRUE(wintest::WriteText(dir.Wide(L"open.cmd"), "@echo opened> \"" + wintest::Utf8(marker) + "\"\r\n"));
    ASSERT_TRUE(platform::OpenWithDesktop(dir.Path(L"open.cmd")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!wintest::Exists(marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(wintest::Exists(marker)) << "the command file never ran";
}

TEST(OpenWithDesktop, WhatCannotBeOpenedIsReported) {
    wintest::TestFolder dir;
    EXPECT_FALSE(platform::OpenWithDesktop(dir.Path(L"no such file.tavolen-test")));
    EXPECT_FALSE(platform::OpenWithDesktop(""));
    EXPECT_FALSE(platform::OpenWithDesktop("\xff\xfe not text"));
}
