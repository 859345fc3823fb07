// The settings watch on Windows: a value written to the settings key by
// anyone (here another thread, as another process would) reaches the loop,
// and without the key there is nothing to watch.
#include "platform/win32/WinApi.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/EventLoop.h"
#include "tests/win32/LoopRun.h"
#include "platform/SettingsWatch.h"
#include "platform/win32/RegistryStore.h"

using platform::EventLoop;
using platform::MonotonicMs;

using wintest::RunUntil;

namespace {

void RemoveProgramKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tavolen"); }

class SettingsWatchTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveProgramKey(); }
    void TearDown() override { RemoveProgramKey(); }
};

}  // namespace

TEST_F(SettingsWatchTest, AValueWrittenElsewhereIsToldOnTheLoopEveryTime) {
    const platform::win32::RegistryStore store;
    ASSERT_TRUE(store.CreateKey());
    EventLoop loop;
    platform::SettingsWatch watch;
    int told = 0;
    ASSERT_TRUE(watch.Start(loop, [&] { ++told; }));
    EXPECT_FALSE(RunUntil(loop, [&] { return told > 0; }, 200)) << "told before anything changed";

    for (int round = 1; round <= 2; ++round) {
        std::thread writer([&] { store.SaveNumber("pos", 10 * round); });
        writer.join();
        EXPECT_TRUE(RunUntil(loop, [&] { return told >= round; })) << "change " << round << " was not told";
    }

    // Stopped: a change is no longer told.
    watch.Stop();
    const int before = told;
    store.SaveNumber("pos", 99);
    EXPECT_FALSE(RunUntil(loop, [&] { return told > before; }, 300));
}

TEST_F(SettingsWatchTest, WithoutTheKeyThereIsNothingToWatch) {
    EventLoop loop;
    platform::SettingsWatch watch;
    EXPECT_FALSE(watch.Start(loop, [] {}));
}
