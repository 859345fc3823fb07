#pragma once
// Where Tavolen keeps its files on a Linux desktop (XDG base directories).
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome();
// $XDG_CONFIG_HOME/tavolen/config: the settings file.
std::string SettingsFilePath();
// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// $XDG_CONFIG_HOME/autostart/tavolen.desktop: the logon autostart entry.
std::string AutostartFilePath();
// $XDG_DATA_HOME/applications/tavolen.desktop: the launcher entry.
std::string LauncherFilePath();
// $XDG_RUNTIME_DIR, else /tmp/tavolen-<uid>: created 0700 when missing.
std::string RuntimeDir();
// The user's temporary folder for reply files and recordings:
// $XDG_DATA_HOME/applications/tavolen.desktop: the launcher entry.
std::string LauncherFilePath();
// $XDG_RUNTIME_DIR/tavolen/ (0700), else $XDG_CACHE_HOME/tavolen/tmp/.
// Created on demand; ends with '/'. Empty when it cannot be created.
std::string TempDir();
// Full path of the running executable, empty when unknown.
std::string ExecutablePath();
// Creates a directory and its parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode);

}  // namespace platform
