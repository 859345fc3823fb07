#pragma once
// The real program with a statistics server of its own on 127.0.0.1, so that
// tests can check the reports its actions send, and its settings file.
#include "tests/e2e/ProgramFixture.h"
#include "tests/support/HttpTestServer.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class ReportingProgram : public ProgramFixture {
protected:
    explicit ReportingProgram(const testsupport::XvfbOptions& display = testsupport::XvfbOptions())
        : ProgramFixture(display) {}

    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(stats_.Ok());
    }

    std::unique_ptr<testsupport::ChildProcess> StartWithStats(const std::vector<std::string>& args = {}) {
        return Start(args, {{"TAVOLEN_STATS_URL", stats_.BaseUrl()}});
    }

    // Events received by the statistics server, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& r : stats_.Requests()) {
            const std::string key = "eventName=";
            const size_t at = r.target.find(key);
            if (at != std::string::npos) names.push_back(r.target.substr(at + key.size()));
        }
        return names;
    }
    bool HasEvent(const std::string& name) const {
        auto e = Events();
        return std::find(e.begin(), e.end(), name) != e.end();
    }
    std::string Settings() const {
        std::ifstream in(config_ + "/tavolen/config");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    testsupport::HttpTestServer stats_{[](const testsupport::HttpRequest&) {
        return testsupport::HttpResponse::Text(200, R"({"rlt":true})");
    }};
};
