/*
 * Builds per-user folder and file paths from the XDG variables, falling back to the home folder,
 * and creates folders level by level.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable counts only when it holds an absolute path; unset, empty or relative gives empty.
    return (v && *v == '/') ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // Without HOME, the password entry's home folder, else /.
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "/";
    return "/";
}

}  // namespace

bool MakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Each pass takes the next prefix up to a slash: /a/b makes /a, then /a/b; searching from
        // pos + 1 skips the leading slash.
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty()) continue;
        if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also covers a plain file in the way, so the whole path is checked to be a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ConfigHome() {
    std::string dir = Env("XDG_CONFIG_HOME");
    return dir.empty() ? HomeDir() + "/.config" : dir;
}

std::string SettingsFilePath() { return ConfigHome() + "/tavolen/config"; }

std::string AutostartFilePath() { return ConfigHome() + "/autostart/tavolen.desktop"; }

std::string DataHome() {
    std::string dir = Env("XDG_DATA_HOME");
    return dir.empty() ? HomeDir() + "/.local/share" : dir;
}

std::string LauncherFilePath() { return DataHome() + "/applications/tavolen.desktop"; }

std::string RuntimeDir() {
    std::string dir = Env("XDG_RUNTIME_DIR");
    if (dir.empty()) {
        dir = "/tmp/tavolen-" + std::to_string(getuid());
        MakeDirs(dir, 0700);
    }
    return dir;
}

std::string TempDir() {
    std::string runtime = Env("XDG_RUNTIME_DIR");
    std::string dir;
    if (!runtime.empty()) {
        dir = runtime + "/tavolen";
    } else {
        std::string cache = Env("XDG_CACHE_HOME");
        dir = (cache.empty() ? HomeDir() + "/.cache" : cache) + "/tavolen/tmp";
    }
    // Empty when the folder cannot be made; otherwise it ends with a slash for appending names.
    if (!MakeDirs(dir, 0700)) return std::string();
    return dir + "/";
}

std::string ExecutablePath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace platform
