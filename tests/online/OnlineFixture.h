/*
 * Each online test gets its own runtime folder inside the settings folder made by the base
 * fixture, and every proxy variable is cleared so requests go straight to the local server. SetUp
 * must call ConfigFixture::SetUp first, because dir_ comes from it. The helpers read reply files,
 * check whether a path exists, set the server's canned answer and wait for requests. TearDown
 * passes zeros to SetFetchTimeoutsForTesting after each test.
 */
#pragma once
// A private settings folder, a private temporary folder for reply files, no
// proxy from the surroundings, and both servers pointed at one local test
// server.
#include "online/HttpFetch.h"
#include "tests/app/ConfigFixture.h"
#include "tests/support/HttpTestServer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

class OnlineFixture : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        runtime_ = dir_.Path() + "/run";
        // The mode 0700 makes the folder private to this user, and the assertion fails if the
        // folder already exists.
        ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        // This only holds because XDG_RUNTIME_DIR was set just before, so reply files land in
        // "<run>/tavolen/" of this test.
        ASSERT_EQ(ReplyFilePath(""), runtime_ + "/tavolen/");
        // The lower- and upper-case spellings are both cleared, no_proxy included, so no proxy
        // setting inherited from the shell can route or exempt requests.
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                              "no_proxy", "NO_PROXY"})
            unsetenv(v);
        ASSERT_TRUE(server_.Ok());
        setenv("TAVOLEN_STATS_URL", server_.BaseUrl().c_str(), 1);
        setenv("TAVOLEN_CONTENT_URL", server_.BaseUrl().c_str(), 1);
    }
    void TearDown() override { SetFetchTimeoutsForTesting(0, 0); }

    // A file of the user's temporary folder.
    std::string TempFile(const std::string& name) const { return runtime_ + "/tavolen/" + name; }
    static bool Exists(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The lambda captures status and body by value, so it keeps its own copy after Reply returns;
    // each call replaces the earlier handler.
    void Reply(int status, const std::string& body) {
        server_.SetHandler([=](const testsupport::HttpRequest&) { return testsupport::HttpResponse::Text(status, body); });
    }
    // This returns false if fewer than n requests arrive within ten seconds, and the callers
    // assert on it.
    bool WaitForRequests(size_t n) { return server_.WaitForRequests(n, std::chrono::seconds(10)); }

    std::string runtime_;
    testsupport::HttpTestServer server_;
};
