/*
 * Checks MillisecondsSinceInput with pointer moves sent through SendInput: a move brings it below
 * 400 ms, and 600 ms without input makes it grow by at least 500.
 */
#include "platform/win32/InputIdle.h"

#include <gtest/gtest.h>
#include <windows.h>

using platform::win32::MillisecondsSinceInput;

namespace {

void MoveThePointer(int dx) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = 0;
    in.mi.dwFlags = MOUSEEVENTF_MOVE;
    ASSERT_EQ(SendInput(1, &in, sizeof in), 1u);
}

}  // namespace

// Runs on the tests' X server: wine takes input there.
TEST(InputIdle, GrowsWhileNothingHappensAndStartsAgainAtInput) {
    MoveThePointer(5);
    Sleep(50);
    const uint32_t fresh = MillisecondsSinceInput();
    EXPECT_LT(fresh, 400u);
    Sleep(600);
    const uint32_t later = MillisecondsSinceInput();
    EXPECT_GE(later, fresh + 500);
    // Moving back by 5 leaves the pointer where it began.
    MoveThePointer(-5);
    Sleep(50);
    EXPECT_LT(MillisecondsSinceInput(), 400u);
}
