#include "tests/support/SwaySession.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char* kUser = "tavolen-test";
// sway is up in well under a second here; a sanitizer build of the suite
// running beside it slows everything down.
constexpr int kStartMs = 10000;
constexpr int kStopMs = 3000;

bool LookUp(uid_t& uid, gid_t& gid) {
    const passwd* pw = getpwnam(kUser);
    if (!pw) return false;
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return true;
}

// The user sway runs as when the tests run as root: a system user without
// a home or a login shell, created on first use and kept. Two tests creating
// it at once both end up with it (the loser's useradd fails on the lock or
// on the name, and the look-up after it finds the winner's).
bool TestUser(uid_t& uid, gid_t& gid, std::string& why) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (LookUp(uid, gid)) return true;
        ChildProcess add("/usr/sbin/useradd", {"--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                                               "/usr/sbin/nologin", "--user-group", kUser});
        const int code = add.Wait(10000);
        if (LookUp(uid, gid)) return true;
        why = std::string("cannot create the user ") + kUser + " to run sway as (useradd: " + std::to_string(code) +
              ") " + add.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// wayland-N, whichever N sway took (1.7 starts at 1).
std::string FindSocket(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("wayland-", 0) == 0 && entry.is_socket(ec))
            return entry.path().string();
    return {};
}

}  // namespace

SwaySession::SwaySession() {
    if (folder_.Path().empty()) return;
    const bool root = geteuid() == 0;
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (root && !TestUser(uid, gid, unavailable_)) return;

    const std::string runtime = folder_.Path() + "/runtime";
    const std::string config = folder_.Path() + "/config";
    // No bar block, so no swaybar; nothing else is started.
    std::ofstream(config) << "xwayland disable\n";
    if (mkdir(runtime.c_str(), 0700) != 0) return;
    for (const std::string& path : {folder_.Path(), runtime, config})
        if (root && chown(path.c_str(), uid, gid) != 0) return;

    std::string program = "/usr/bin/sway";
    std::vector<std::string> args = {"-c", config};
    if (root) {
        args.insert(args.begin(), {"--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                                   "--init-groups", program});
        program = "/usr/bin/setpriv";
    }
    const std::string unset = "\x01unset";
    sway_ = std::make_unique<ChildProcess>(program, args,
                                           std::map<std::string, std::string>{
                                               {"XDG_RUNTIME_DIR", runtime},
                                               {"HOME", folder_.Path()},
                                               {"XDG_CONFIG_HOME", folder_.Path()},
                                               {"WLR_BACKENDS", "headless"},
                                               {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                               // Never a GPU, even where one is.
                                               {"WLR_RENDERER", "pixman"},
                                               // Not nested in the session the tests may run in.
                                               {"WAYLAND_DISPLAY", unset},
                                               {"DISPLAY", unset},
                                               {"SWAYSOCK", unset},
                                               {"I3SOCK", unset},
                                           });
    std::string found;
    WaitFor(
        [&] {
            found = FindSocket(runtime);
            return !found.empty() || !sway_->Running();
        },
        kStartMs);
    if (sway_->Running()) socket_ = found;
}

SwaySession::~SwaySession() {
    if (sway_ && sway_->Running()) {
        sway_->Signal(SIGTERM);
        sway_->Wait(kStopMs);
    }
    // Killed here if it did not end.
    sway_.reset();
}

}  // namespace testsupport
