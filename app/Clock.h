#pragma once
// The one source of local time and of the millisecond tick count. Tests
// replace the wall clock so that schedules and date changes can be checked
// at any hour.
#include <cstdint>
#include <ctime>
#include <functional>

struct LocalTime {
    int year = 0;
    int month = 0;    // 1..12
    int day = 0;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..60
    int yearDay = 0;  // 1..366, as strftime's %j
};

// Seconds since the epoch (the test clock when one is installed).
std::time_t NowTime();
// The local calendar time of NowTime().
LocalTime NowLocal();
// Local calendar time of any instant.
LocalTime ToLocal(std::time_t t);
// The local calendar time of `t`, safe from any thread; false when the
// system cannot tell it.
bool LocalCalendar(std::time_t t, std::tm& out);
// Milliseconds of CLOCK_MONOTONIC, wrapping like a 32-bit tick count.
uint32_t TickCountMs();

// Installs a replacement wall clock; an empty function restores the real one.
void SetClockSource(std::function<std::time_t()> source);
// Test-only: when TAVOLEN_TEST_CLOCK holds epoch seconds, the wall clock
// starts there and runs at real speed. Returns true when it was installed.
bool InstallClockFromEnvironment();
