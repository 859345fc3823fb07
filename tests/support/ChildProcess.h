#pragma once
// Starts a program with extra environment variables and waits for it, for
// tests that drive the real tavolen binary.
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // `env` entries override (or, with an empty value and unset=true, remove)
    // variables of this process's environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {});
    // Kills the child if it still runs. A ThreadSanitizer report in its output
    // fails the current test: a program killed by the test never gets to exit
    // with TSan's exit code, so its output is the only trace of a race.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    void Signal(int signo);
    // Waits up to timeoutMs; returns the exit code, 128+signal when killed by
    // one, or -1 on timeout.
    int Wait(int timeoutMs);
    // Everything the child wrote to stdout and stderr (after it ended).
    std::string Output();

private:
    std::string program_;
    pid_t pid_ = -1;
    int status_ = -1;
    bool reaped_ = false;
    int outFd_ = -1;
    std::string output_;
};

// A fresh private folder under $TMPDIR (removed by the destructor).
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Polls `cond` every 10 ms until it is true or timeoutMs passes.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs);

}  // namespace testsupport
