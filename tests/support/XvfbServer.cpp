#include "tests/support/XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

XvfbServer::XvfbServer(const XvfbOptions& options) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // The command line is built before the fork: the child only execs.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp"};
    for (int screen = 0; screen < options.screens; ++screen)
        args.insert(args.end(), {"-screen", std::to_string(screen), "1920x1080x24"});
    args.insert(args.end(), {options.randr ? "+extension" : "-extension", "RANDR"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // An earlier test's event loop may have blocked SIGTERM in this
        // thread; the server must still end on it.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A test that dies (a sanitizer abort) takes its server with it, and
        // the server never holds the test's output open, which would keep
        // CTest waiting for the time-out.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
            close(devnull);
        }
        close(fds[0]);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string digits;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        digits += c;
    }
    close(fds[0]);
    if (!digits.empty()) number_ = std::atoi(digits.c_str());
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string XvfbServer::Name() const { return ":" + std::to_string(number_); }

void XvfbServer::Export() const { setenv("DISPLAY", Name().c_str(), 1); }

}  // namespace testsupport
