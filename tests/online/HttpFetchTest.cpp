// The fetch helpers against a real server on 127.0.0.1: how replies arrive
// (chunks, error pages, redirects), how transfers fail (no server, a stall,
// too many bytes) and what each leaves in the reply text and the file.
#include "online/HttpFetch.h"
#include "online/ReplyFlag.h"
#include "tests/online/OnlineFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using testsupport::HttpRequest;
using testsupport::HttpResponse;
using namespace std::chrono_literals;

namespace {

class HttpFetchTest : public OnlineFixture {};

TEST_F(HttpFetchTest, ReplyInSeveralChunksIsJoinedInTextAndFile) {
    const std::string body = R"({"rlt":true,"msg":"accepted in pieces"})";
    // Five-byte chunks sent 20 ms apart make the reply arrive over several reads, and both the
    // reply text and the file must hold it whole.
    server_.SetHandler([&](const HttpRequest&) {
        HttpResponse r = HttpResponse::Text(200, body);
        r.chunked = true;
        r.chunkSize = 5;
        r.pieceDelay = 20ms;
        return r;
    });
    const std::string path = TempFile("collect.json");
    std::string reply;
    EXPECT_TRUE(FetchToFile(server_.BaseUrl() + "/statistics/dau.do?platType=0", ReplyFilePath("collect.json"), reply));
    EXPECT_EQ(reply, body);
    // The file named by ReplyFilePath is expected to be the one TempFile names.
    EXPECT_EQ(Read(path), body);

    std::u16string text;
    EXPECT_TRUE(FetchText(server_.BaseUrl() + "/pc/tips?rd=1", text));
    EXPECT_EQ(text, u"{\"rlt\":true,\"msg\":\"accepted in pieces\"}");

    auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/statistics/dau.do?platType=0");
    // Both helpers send Cache-Control: no-cache and leave out User-Agent.
    for (const auto& r : requests) {
        EXPECT_EQ(r.Header("Cache-Control"), "no-cache");
        EXPECT_FALSE(r.HasHeader("User-Agent"));
    }
}

TEST_F(HttpFetchTest, ErrorPageIsAReplyLikeAnyOther) {
    const std::string page = "<html><body>404 Not Found</body></html>";
    // A 404 still makes the fetch succeed, and its page is kept verbatim. ParseReplyFlag rejects
    // it, so it is the caller that tells a failed reply from a good one.
    Reply(404, page);
    std::string reply;
    EXPECT_TRUE(FetchToFile(server_.BaseUrl() + "/statistics/newInstall.do", TempFile("newInstall.json"), reply));
    EXPECT_EQ(reply, page);
    EXPECT_EQ(Read(TempFile("newInstall.json")), page);
    EXPECT_FALSE(ParseReplyFlag(reply));

    long status = 0;
    std::u16string text;
    // The optional status pointer receives the HTTP code even for an error page.
    EXPECT_TRUE(FetchText(server_.BaseUrl() + "/pc/tips", text, &status));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(text, u"<html><body>404 Not Found</body></html>");
}

TEST_F(HttpFetchTest, UnreachableServerLeavesAnEmptyFile) {
    std::string closedUrl;
    {
        // The server is destroyed at the end of this block, so by the fetch nothing answers at its
        // address.
        testsupport::HttpTestServer gone;
        closedUrl = gone.BaseUrl() + "/statistics/dau.do?platType=0";
    }
    const std::string path = TempFile("collect.json");
    // The file holds earlier text, so the test can show that a failed fetch truncates it to empty
    // but keeps the file.
    std::ofstream(path) << "reply of an earlier run";

    std::string reply;
    EXPECT_FALSE(FetchToFile(closedUrl, path, reply));
    EXPECT_TRUE(reply.empty());
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(Read(path), "");

    std::u16string text;
    long status = -1;
    EXPECT_FALSE(FetchText(closedUrl, text, &status));
    EXPECT_TRUE(text.empty());
    // The status is set to 0 when no reply came at all, overwriting the -1 it started with.
    EXPECT_EQ(status, 0);
}

TEST_F(HttpFetchTest, StalledServerIsGivenUpAfterTheTotalTimeout) {
    server_.SetHandler([](const HttpRequest&) {
        // Three bytes are sent and then the connection stalls far longer than the shortened limits
        // allow.
        HttpResponse r = HttpResponse::Text(200, "abcdef");
        r.bodyBeforeStall = 3;
        r.stall = 30s;
        return r;
    });
    SetFetchTimeoutsForTesting(1000, 700);
    const auto start = std::chrono::steady_clock::now();
    std::string reply;
    EXPECT_FALSE(FetchToFile(server_.BaseUrl() + "/slow", TempFile("slow"), reply));
    const auto took = std::chrono::steady_clock::now() - start;
    // The bytes that came before the stall are kept in both the reply and the file.
    EXPECT_EQ(reply, "abc");
    EXPECT_EQ(Read(TempFile("slow")), "abc");
    // Taking between 600 ms and 10 s shows the fetch quit on its own limit and not when the 30 s
    // stall ended.
    EXPECT_GE(took, 600ms);
    EXPECT_LT(took, 10s);
}

TEST_F(HttpFetchTest, ReplyLargerThanOneMebibyteFails) {
    struct Case {
        size_t bytes;
        bool ok;
    };
    // The cases are exactly the limit, which must pass, one byte over, and far over. Even on
    // failure, the reply and the file never hold more than the limit, and they match in size.
    for (const Case& c : {Case{kMaxReplyBytes, true}, Case{kMaxReplyBytes + 1, false}, Case{8 * kMaxReplyBytes, false}}) {
        SCOPED_TRACE(c.bytes);
        server_.SetHandler([bytes = c.bytes](const HttpRequest&) {
            HttpResponse r;
            r.hugeBodyBytes = bytes;
            return r;
        });
        std::string reply;
        EXPECT_EQ(FetchToFile(server_.BaseUrl() + "/big", TempFile("big"), reply), c.ok);
        EXPECT_LE(reply.size(), kMaxReplyBytes);
        EXPECT_EQ(Read(TempFile("big")).size(), reply.size());
        if (c.ok) {
            EXPECT_EQ(reply, std::string(c.bytes, 'x'));
        }

        std::u16string text;
        EXPECT_EQ(FetchText(server_.BaseUrl() + "/big", text), c.ok);
        EXPECT_LE(text.size(), kMaxReplyBytes);
    }
}

TEST_F(HttpFetchTest, ProxyFromTheEnvironmentGetsTheAbsoluteUri) {
    testsupport::HttpTestServer proxy(
        [](const HttpRequest&) { return HttpResponse::Text(200, R"({"rlt":true})"); });
    ASSERT_TRUE(proxy.Ok());
    // The proxy is told the absolute URI and the original Host. Only the proxy is contacted, so
    // the made-up host never has to resolve.
    setenv("http_proxy", proxy.BaseUrl().c_str(), 1);
    const std::string url = "http://stats.tavolen.example:8080/statistics/dau.do?platType=0";
    std::string reply;
    EXPECT_TRUE(FetchToFile(url, TempFile("collect.json"), reply));
    EXPECT_EQ(reply, R"({"rlt":true})");
    auto seen = proxy.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, url);
    EXPECT_EQ(seen[0].Header("Host"), "stats.tavolen.example:8080");
    EXPECT_EQ(seen[0].Header("Cache-Control"), "no-cache");

    // Hosts listed in no_proxy are asked directly.
    setenv("no_proxy", "127.0.0.1", 1);
    Reply(200, "direct");
    reply.clear();
    EXPECT_TRUE(FetchToFile(server_.BaseUrl() + "/x", TempFile("x"), reply));
    EXPECT_EQ(reply, "direct");
    // The proxy's count stays at 1, so the no_proxy fetch bypassed it.
    EXPECT_EQ(proxy.RequestCount(), 1u);
}

TEST_F(HttpFetchTest, SecondFetchIntoABusyFileFailsWithoutARequest) {
    server_.SetHandler([](const HttpRequest& req) {
        HttpResponse r = HttpResponse::Text(200, "first reply");
        // Only /first stalls, so the first fetch still holds the file while the second one tries
        // it.
        if (req.Path() == "/first") r.stall = 700ms;
        return r;
    });
    const std::string path = ReplyFilePath("collect.json");
    bool firstOk = false;
    std::string firstReply;
    std::thread first([&] { firstOk = FetchToFile(server_.BaseUrl() + "/first", path, firstReply); });
    // Waiting until the server has seen the first request makes sure the first fetch is under way
    // before the second starts.
    ASSERT_TRUE(WaitForRequests(1));

    std::string reply;
    EXPECT_FALSE(FetchToFile(server_.BaseUrl() + "/second", path, reply));
    EXPECT_TRUE(reply.empty());
    first.join();
    EXPECT_TRUE(firstOk);
    EXPECT_EQ(Read(path), "first reply");
    // The single request shows the second fetch gave up before contacting the server.
    EXPECT_EQ(server_.RequestCount(), 1u);

    // Once the first is done the file is free again.
    EXPECT_TRUE(FetchToFile(server_.BaseUrl() + "/second", path, reply));
}

TEST_F(HttpFetchTest, FileThatCannotBeCreatedFailsBeforeAnyRequest) {
    std::string reply;
    // A missing folder and an empty path fail as well, and so does the link below. The count of 0
    // at the end covers all three.
    EXPECT_FALSE(FetchToFile(server_.BaseUrl() + "/a", runtime_ + "/no/such/folder/a.json", reply));
    EXPECT_FALSE(FetchToFile(server_.BaseUrl() + "/a", "", reply));
    // A link planted under the reply file's name is not followed.
    const std::string target = runtime_ + "/elsewhere";
    std::ofstream(target) << "keep";
    ASSERT_EQ(symlink(target.c_str(), TempFile("linked").c_str()), 0);
    EXPECT_FALSE(FetchToFile(server_.BaseUrl() + "/a", TempFile("linked"), reply));
    EXPECT_EQ(Read(target), "keep");
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(HttpFetchTest, TextIsDecodedAsUtf8AcrossReadBoundaries) {
    server_.SetHandler([](const HttpRequest&) {
        HttpResponse r = HttpResponse::Text(200, "\xE6\x96\xB0\xE7\x89\x88 \xFF!");
        r.chunked = true;
        // One byte per chunk splits every multi-byte sequence across reads. The stray 0xFF must
        // still become a single U+FFFD.
        r.chunkSize = 1;
        r.pieceDelay = 5ms;
        return r;
    });
    std::u16string text;
    EXPECT_TRUE(FetchText(server_.BaseUrl() + "/pc/tips", text));
    EXPECT_EQ(text, u"新版 \uFFFD!");
}

TEST_F(HttpFetchTest, RedirectsAreFollowedOnlyToHttp) {
    server_.SetHandler([](const HttpRequest& req) {
        HttpResponse r = HttpResponse::Text(200, "moved here");
        if (req.Path() == "/old") {
            r = HttpResponse::Text(302, "");
            r.headers.emplace_back("Location", "/new");
        } else if (req.Path() == "/local") {
            r = HttpResponse::Text(302, "");
            r.headers.emplace_back("Location", "file:///etc/hostname");
        }
        return r;
    });
    std::string reply;
    // A relative Location on the same server is followed, and the final body is the reply.
    EXPECT_TRUE(FetchToFile(server_.BaseUrl() + "/old", TempFile("r"), reply));
    EXPECT_EQ(reply, "moved here");
    reply.clear();
    // A redirect to a file: URL makes the fetch fail with an empty reply.
    EXPECT_FALSE(FetchToFile(server_.BaseUrl() + "/local", TempFile("r"), reply));
    EXPECT_TRUE(reply.empty());
}

}  // namespace
