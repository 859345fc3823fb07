#pragma once
// The settings store: one small value per call, read from and written to
// the settings file ($XDG_CONFIG_HOME/tavolen/config). Every call opens and
// closes the file, so it is safe from any thread and any process; a write
// never loses another value. A missing file is a missing key: reads give
// their defaults and writes do nothing. So is a file that is not a regular
// file or is over 1 MiB: it is never read nor written. A settings file that
// is a link stays one (writes go to its target); a read-only one is not
// written, and this process keeps its changes in memory. Each of these is
// said once on standard error.
#include <cstdint>
#include <string>

// Writes reach the file through a writer thread a moment later (this
// process's own reads see them at once); FlushConfig() waits until every
// write of this process is on disk. Call it before the process exits.
void FlushConfig();

// The stored 32-bit value, or `def` when the file or the value is missing or
// unreadable.
int32_t LoadConfigValue(const char* name, int32_t def);
// Stores a 32-bit value; nothing happens when the settings file is missing.
void SaveConfigValue(const char* name, int32_t value);
// A text value (UTF-8); false (and `out` untouched) when missing.
bool LoadConfigString(const char* name, std::string& out);
// Stores a text value; line breaks are dropped. Nothing happens without the file.
void SaveConfigString(const char* name, const std::string& value);
// True when the value exists, whatever its type.
bool HasConfigValue(const char* name);
// True when a usable settings file exists (the "settings key" of the program).
bool ConfigKeyExists();
// Readies the settings at start (and for --install): creates the settings
// file (empty, 0600) and its folder when missing, and removes temporary
// files that writers which died left beside it. True when a usable settings
// file exists afterwards; otherwise says why once.
bool PrepareConfigKey();

// Logon autostart: the XDG autostart entry whose Exec line starts this
// executable with "-a".
bool EnableAutostart();
void DisableAutostart();
// The Exec line written by EnableAutostart for a given executable path.
std::string AutostartExecLine(const std::string& exePath);
