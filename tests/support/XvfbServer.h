#pragma once
// A private Xvfb (1920 x 1080 x 24) for one test process: started with
// -displayfd so the display number is known without guessing, and -noreset
// so that gamma read-backs stay valid when the last client leaves.
#include <string>
#include <sys/types.h>

namespace testsupport {

struct XvfbOptions {
    // Screens of 1920 x 1080 x 24 each (:N.0, :N.1, ...).
    int screens = 1;
    // Without it the server has no RandR extension at all.
    bool randr = true;
};

class XvfbServer {
public:
    explicit XvfbServer(const XvfbOptions& options = XvfbOptions());
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ok() const { return number_ >= 0; }
    // ":N"
    std::string Name() const;
    // Sets DISPLAY in this process's environment to this server.
    void Export() const;

private:
    pid_t pid_ = -1;
    int number_ = -1;
};

}  // namespace testsupport
