#pragma once
// A private D-Bus message bus for one test (dbus-daemon --session on a
// socket in a temporary folder).
#include <map>
#include <string>
#include <sys/types.h>

namespace testsupport {

class DbusDaemon {
public:
    // `env`: variables for the bus and the services it starts on demand
    // (xfconfd, for example, finds its settings through XDG_CONFIG_HOME).
    explicit DbusDaemon(const std::map<std::string, std::string>& env = {});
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
