// One running Tavolen per logon, as the program's start sees it on Windows.
// These use the program's own mutex and section names, so a Tavolen running
// in the same session makes them skip.
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <memory>

using platform::SingleInstance;

TEST(SingleInstance, TheFirstIsTheInstanceAndTheNextFindsItsWindow) {
    auto first = std::make_unique<SingleInstance>();
    const SingleInstance::Result result = first->Acquire();
    if (result == SingleInstance::Result::HeldByAnother) GTEST_SKIP() << "a Tavolen runs in this session";
    ASSERT_EQ(result, SingleInstance::Result::Acquired) << first->Why();
    EXPECT_FALSE(first->StaleRecord().has_value());
    EXPECT_EQ(first->Acquire(), SingleInstance::Result::Acquired) << "asking again changes nothing";

    SingleInstance second;
    EXPECT_EQ(second.Acquire(), SingleInstance::Result::HeldByAnother);
    EXPECT_FALSE(second.FindRunningInstance().has_value()) << "nothing published yet";
    EXPECT_FALSE(second.PublishInstanceWindow({0x1234, ""})) << "only the instance publishes";

    ASSERT_TRUE(first->PublishInstanceWindow({0x00C0FFEE, ""}));
    const auto found = second.FindRunningInstance();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->window, 0x00C0FFEEu);
    EXPECT_FALSE(first->FindRunningInstance().has_value()) << "the instance does not hand over to itself";

    ASSERT_TRUE(first->Withdraw());
    EXPECT_FALSE(second.FindRunningInstance().has_value());
    // Gone with the first: the next start is the instance.
    first.reset();
    EXPECT_EQ(second.Acquire(), SingleInstance::Result::Acquired);
    EXPECT_FALSE(second.StaleRecord().has_value());
}

TEST(SingleInstance, TheLockIsNamedForMessages) {
    EXPECT_EQ(platform::InstanceLockPath(), "{0080555556-8E73-56d9-AB9A-45B44616e3}");
}
