/*
 * Supplies wall-clock seconds, local calendar fields and a wrapping millisecond tick, with a wall
 * clock that can be replaced. The replacement is a shared_ptr swapped under a mutex. NowTime
 * copies that pointer under the lock and calls it outside the lock, so a concurrent SetClockSource
 * cannot free a function that is still running. ToLocal and NowLocal build on LocalCalendar, and
 * the environment hook builds its test clock from TickCountMs.
 */
#include "app/Clock.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

std::mutex& SourceLock() {
    static std::mutex m;
    return m;
}

std::shared_ptr<std::function<std::time_t()>>& Source() {
    static std::shared_ptr<std::function<std::time_t()>> s;
    return s;
}

}  // namespace

std::time_t NowTime() {
    std::shared_ptr<std::function<std::time_t()>> s;
    {
        std::lock_guard<std::mutex> g(SourceLock());
        s = Source();
    }
    return s ? (*s)() : std::time(nullptr);
}

bool LocalCalendar(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

LocalTime ToLocal(std::time_t t) {
    std::tm tm {};
    LocalTime lt;
    // When the conversion fails, the LocalTime keeps its all-zero fields.
    if (!LocalCalendar(t, tm)) return lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    // tm_yday counts from 0, so 1 January becomes 1.
    lt.yearDay = tm.tm_yday + 1;
    return lt;
}

LocalTime NowLocal() { return ToLocal(NowTime()); }

uint32_t TickCountMs() {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Truncating to 32 bits wraps about every 49.7 days; a difference taken in uint32_t, as in the
    // test clock, stays right across a wrap.
    return static_cast<uint32_t>(ms);
}

void SetClockSource(std::function<std::time_t()> source) {
    std::lock_guard<std::mutex> g(SourceLock());
    if (source)
        Source() = std::make_shared<std::function<std::time_t()>>(std::move(source));
    else
        Source().reset();
}

bool InstallClockFromEnvironment() {
    const char* v = std::getenv("TAVOLEN_TEST_CLOCK");
    if (!v || !*v) return false;
    char* end = nullptr;
    const long long start = std::strtoll(v, &end, 10);
    // Trailing characters such as "100x" reject the value, and the real clock stays.
    if (!end || *end != '\0') return false;
    const uint32_t t0 = TickCountMs();
    SetClockSource([start, t0] {
        // The start seconds plus whole seconds elapsed since installation: a start of 1000 with
        // 2500 ms elapsed gives 1002.
        return static_cast<std::time_t>(start + static_cast<uint32_t>(TickCountMs() - t0) / 1000);
    });
    return true;
}
