// Download addresses from the server: only http and https reach the opener,
// and they reach it as one argument.
#include "online/WebAddress.h"
#include "tests/support/ChildProcess.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

// The table pairs accepted forms (lowercase and uppercase schemes, a numeric host with a port, a
// query with & in it) with refused ones: an empty host, other schemes, a string starting with
// dashes, and a space or newline before, inside or after the address.
TEST(WebAddress, OnlyHttpAndHttpsAreAccepted) {
    const std::pair<std::string, bool> cases[] = {
        {"http://dl.tavolen.example/setup", true},
        {"HTTPS://dl.tavolen.example/a?b=c&d=e", true},
        {"http://127.0.0.1:8080", true},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://dl.tavolen.example/", false},
        {"--help", false},
        {" http://a", false},
        {"http://a b", false},
        {"http://a\n", false},
        {"", false},
    };
    // Each address is streamed into its failure message, so a failing case names itself.
    for (const auto& [url, ok] : cases) EXPECT_EQ(IsWebAddress(url), ok) << url;
}

// A script named xdg-open, put first on PATH, records its argument count and first argument joined
// by |. The test can then compare exactly what the opener was given.
TEST(WebAddress, OpenerGetsTheAddressAsOneArgument) {
    testsupport::TempDir dir;
    const std::string bin = dir.Path() + "/bin", out = dir.Path() + "/opened";
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    // The script writes to a .tmp name and then renames it, so the output file only ever appears
    // complete and the wait below never reads half of it.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << out << ".tmp && mv "
                                     << out << ".tmp " << out << "\n";
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
    const char* path = std::getenv("PATH");
    // Prepending keeps the rest of PATH for sh, printf and mv; if PATH is unset, /usr/bin:/bin is
    // used instead.
    setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);

    EXPECT_FALSE(OpenWebAddress("file:///etc/passwd"));
    const std::string url = "https://dl.tavolen.example/setup?a=1&b=$(id) x";
    EXPECT_FALSE(OpenWebAddress(url));  // a space: refused
    // The pause gives any opener that was started time to write its file, so the absence check
    // means neither refused address started one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::ifstream(out).good());
    // This address keeps $(id), & and ; but has no space. The expected "1|" + good shows one
    // argument, passed through unchanged.
    const std::string good = "https://dl.tavolen.example/setup?a=1&b=$(id);c";
    ASSERT_TRUE(OpenWebAddress(good));
    ASSERT_TRUE(testsupport::WaitFor([&] { return std::ifstream(out).good(); }, 10000));
    std::stringstream ss;
    ss << std::ifstream(out).rdbuf();
    EXPECT_EQ(ss.str(), "1|" + good);
}

}  // namespace
