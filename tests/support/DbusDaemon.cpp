/*
 * Starts a private session bus for one test and learns its address. The child is asked to print
 * the address to a pipe, and the constructor reads the first line from it. An empty address means
 * the bus did not start, which Ok reports. The destructor stops the daemon with SIGTERM and reaps
 * it.
 */
#include "tests/support/DbusDaemon.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

DbusDaemon::DbusDaemon(const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        // The pipe has no close-on-exec flag, so its write end survives exec under this number.
        std::string fd = "--print-address=" + std::to_string(fds[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(),
               "--address=unix:tmpdir=/tmp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    // Reads one byte at a time until a newline, end of file, or 10 seconds with no data.
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) <= 0 || c == '\n') break;
        line += c;
    }
    close(fds[0]);
    address_ = line;
}

DbusDaemon::~DbusDaemon() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
}

}  // namespace testsupport
