#pragma once
// The window back-end a test runs on, for tests that run on both: X11 on a
// private Xvfb, or headless.
#include <gtest/gtest.h>

#include <ostream>

namespace testsupport {

enum class Backend { X11, Headless };

inline void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::X11 ? "X11" : "Headless"); }

inline const char* BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::X11 ? "X11" : "Headless";
}

}  // namespace testsupport
