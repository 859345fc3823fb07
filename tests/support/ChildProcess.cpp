/*
 * Runs a program as a child process with stdout and stderr joined on one non-blocking pipe. Output
 * drains whatever is in the pipe into a buffer that keeps growing, and Wait calls it while
 * polling, so the child is not held up by a full pipe. Running reaps the child at most once and
 * records its status, which Wait then turns into an exit code. The destructor kills a child that
 * has not been reaped, collects the last output, and fails the test if ThreadSanitizer wrote a
 * warning. TempDir and WaitFor are small helpers for the same tests.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

void FailOnRaceReport(const std::string& program, const std::string& output) {
    const size_t at = output.find("WARNING: ThreadSanitizer:");
    // Only the text from the first warning on is reported, up to 6000 characters.
    if (at != std::string::npos) ADD_FAILURE() << program << " reported a race:\n" << output.substr(at, 6000);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env)
    : program_(program) {
    int fds[2];
    // With O_CLOEXEC, only the copies made on fds 1 and 2 survive exec. If pipe creation fails, no
    // child is started, and pid_ and outFd_ stay -1.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        // The child must get signals even if the test blocked them.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const auto& [k, v] : env) {
            // This exact marker value removes the variable instead of setting it.
            if (v == "\x01unset")
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails. The child then exits with 127, which Wait returns.
        _exit(127);
    }
    close(fds[1]);
    outFd_ = fds[0];
    // Non-blocking, so Output returns as soon as the pipe is empty instead of waiting for the
    // child to end.
    fcntl(outFd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    FailOnRaceReport(program_, Output());
    if (outFd_ >= 0) close(outFd_);
}

bool ChildProcess::Running() {
    if (pid_ <= 0 || reaped_) return false;
    int st = 0;
    // WNOHANG returns at once while the child still runs. Once it is reaped, later calls return
    // false without calling waitpid again.
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        status_ = st;
        reaped_ = true;
        return false;
    }
    return true;
}

void ChildProcess::Signal(int signo) {
    if (pid_ > 0 && !reaped_) kill(pid_, signo);
}

int ChildProcess::Wait(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        // On timeout the child is left running.
        if (std::chrono::steady_clock::now() > deadline) return -1;
        Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pid_ <= 0) return -1;
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    // A child killed by signal 15, for example, gives 143.
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
}

std::string ChildProcess::Output() {
    if (outFd_ >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(outFd_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<size_t>(n));
    }
    return output_;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tavolen-test-XXXXXX";
    // mkdtemp needs a writable, null-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // `cond` is checked before the deadline, so a condition that is already true succeeds even
    // with a zero timeout.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testsupport
