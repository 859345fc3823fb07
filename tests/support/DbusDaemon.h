#pragma once
// A private D-Bus message bus for one test (dbus-daemon --session on a
// socket in a temporary folder).
#include <string>
#include <sys/types.h>

namespace testsupport {

class DbusDaemon {
public:
    DbusDaemon();
    ~DbusDaemon();
    DbusDaemon(const DbusDaemon&) = delete;
    DbusDaemon& operator=(const DbusDaemon&) = delete;

    bool Ok() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace testsupport
