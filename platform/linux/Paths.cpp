/*
 * Builds the program's per-user paths from XDG variables, with home-directory fallbacks. MakeDirs
 * makes each path component in turn. MakePrivateDir creates the parent and then checks the final
 * folder through a no-follow descriptor for owner, permissions and a parent that others cannot
 * rewrite. TempDir uses it.
 */
#include "platform/Paths.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Only absolute values count: an unset, empty or relative variable gives an empty string, and the
// caller falls back.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v == '/') ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // When HOME is unusable the password database is asked, and "/" is used when it has no entry.
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "/";
    return "/";
}

}  // namespace

bool MakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    // The search starts one past the previous slash, so for "/a/b" mkdir gets "/a", then "/a/b".
    // An existing component (EEXIST) is accepted, and the final stat confirms the whole path is a
    // folder.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty()) continue;
        if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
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

std::string LauncherFilePath() { return DataHome() + "/applications/io.github.tavolen.Tavolen.desktop"; }

std::string RuntimeDir() {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime.empty()) return runtime + "/tavolen";
    const std::string tmp = Env("TMPDIR");
    // For example, with neither XDG_RUNTIME_DIR nor TMPDIR usable and uid 1000, this gives
    // /tmp/tavolen-1000.
    return (tmp.empty() ? std::string("/tmp") : tmp) + "/tavolen-" + std::to_string(getuid());
}

bool MakePrivateDir(const std::string& path, std::string& why) {
    const size_t slash = path.find_last_of('/');
    // A path with no slash, or ending in one, names no folder; "/x" gets the parent "/".
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) {
        why = "\"" + path + "\" is not a folder path";
        return false;
    }
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (!MakeDirs(parent, 0700)) {
        why = parent + " cannot be made";
        return false;
    }
    // EEXIST is accepted so that an existing folder goes on to the checks below.
    const bool created = mkdir(path.c_str(), 0700) == 0;
    if (!created && errno != EEXIST) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    // Checked on the folder itself, through a descriptor: a link put in its
    // place is refused rather than followed.
    UniqueFd dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {}, up {};
    if (!dir.ok()) {
        if (errno == ELOOP)
            why = path + " is a symbolic link";
        else if (errno == ENOTDIR)
            why = path + " is not a folder";
        else
            why = path + ": " + std::strerror(errno);
        return false;
    }
    if (fstat(dir.get(), &st) != 0 || stat(parent.c_str(), &up) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    // Compared with the effective uid, the one that owns folders this process makes.
    if (st.st_uid != geteuid()) {
        why = path + " belongs to user " + std::to_string(st.st_uid);
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        why = path + " can be written by other users";
        return false;
    }
    // Without the sticky bit anyone who may write to the parent may rename
    // this folder away and put another in its place.
    if ((up.st_mode & S_IWOTH) && !(up.st_mode & S_ISVTX)) {
        why = parent + " lets other users replace " + path;
        return false;
    }
    if (created && fchmod(dir.get(), 0700) != 0) {  // the umask may have taken bits away
        why = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string TempDir() {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    std::string dir;
    if (!runtime.empty()) {
        // With a runtime dir this is the same folder as RuntimeDir; otherwise it is a tmp folder
        // under the cache home.
        dir = RuntimeDir();
    } else {
        std::string cache = Env("XDG_CACHE_HOME");
        dir = (cache.empty() ? HomeDir() + "/.cache" : cache) + "/tavolen/tmp";
    }
    std::string why;
    if (!MakePrivateDir(dir, why)) return std::string();
    // A trailing slash lets callers append a file name. The result is empty when the folder fails
    // a check, and the reason is dropped.
    return dir + "/";
}

std::string ExecutablePath() {
    char buf[4096];
    // readlink adds no terminator, so its count sizes the string; a failed or empty read gives an
    // empty path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace platform
