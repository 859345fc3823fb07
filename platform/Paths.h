#pragma once
// Where Tavolen keeps its files: on a Linux desktop the XDG base
// directories; on Windows only the user's temporary folder, since the
// settings and the logon start live in the registry there.
#include <string>
#include <string_view>

namespace platform {

// Whether `c` ends a folder's name in a path: '/', and on Windows '\' too.
constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// Whether `path` starts at the top of a file system rather than at the
// current folder: "/..." on Linux; on Windows a drive with its root (C:\ or
// C:/) or a share (\\server\share). A path from a drive's own current folder
// (C:name) or from the current drive's root (\name) is not.
constexpr bool IsAbsolutePath(std::string_view path) {
#ifdef _WIN32
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsPathSeparator(path[2]);
    const bool share = path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) &&
                       !IsPathSeparator(path[2]);
    return drive || share;
#else
    return !path.empty() && path[0] == '/';
#endif
}

#ifndef _WIN32
// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome();
// $XDG_CONFIG_HOME/tavolen/config: the settings file.
std::string SettingsFilePath();
// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// $XDG_CONFIG_HOME/autostart/tavolen.desktop: the logon autostart entry.
std::string AutostartFilePath();
// $XDG_DATA_HOME/applications/io.github.tavolen.Tavolen.desktop: the
// launcher entry, named by the program's reverse-DNS id as a package names it.
std::string LauncherFilePath();
// The session's own folder, home of the single-instance lock:
// $XDG_RUNTIME_DIR/tavolen, else tavolen-<uid> in $TMPDIR (default /tmp).
// Only the path: MakePrivateDir makes it and checks it.
std::string RuntimeDir();
// Makes sure `path` is a folder no other user can change: created 0700 when
// missing (with its parents), or else a real folder, not a link, owned by
// this user, that neither group nor others may write to, in a parent from
// which others cannot rename it away. Otherwise false, and `why` says so in
// a few words that name the folder.
bool MakePrivateDir(const std::string& path, std::string& why);
#endif

// The user's temporary folder for reply files and recordings:
// $XDG_RUNTIME_DIR/tavolen/, else $XDG_CACHE_HOME/tavolen/tmp/. Created on
// demand; ends with '/'. Empty when MakePrivateDir refuses it. On Windows
// the folder GetTempPathW names, ending with a backslash.
std::string TempDir();
// Full path of the running executable, empty when unknown.
std::string ExecutablePath();
// Creates a directory and its parents with the given mode (on Windows the
// folders take their parent's permissions); true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode);

}  // namespace platform
