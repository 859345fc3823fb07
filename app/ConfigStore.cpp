#include "app/ConfigStore.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/WatchedFile.h"

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::ReadWhole;
using Fd = platform::UniqueFd;

bool WriteAll(int fd, std::string_view data) { return platform::WriteAll(fd, data.data(), data.size()); }

// One "name=type:value" line; anything else in the file is kept verbatim.
struct Entry {
    std::string_view name, type, value;
};

bool ParseLine(std::string_view line, Entry& e) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    size_t colon = line.find(':', eq + 1);
    if (colon == std::string_view::npos) return false;
    e.name = line.substr(0, eq);
    e.type = line.substr(eq + 1, colon - eq - 1);
    e.value = line.substr(colon + 1);
    if (!e.value.empty() && e.value.back() == '\r') e.value.remove_suffix(1);
    return e.type == "dword" || e.type == "sz";
}

// Splits into lines without their '\n'.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// Finds the last valid line for `name` (a later line wins, as a later write would).
bool Lookup(const std::string& text, const char* name, std::string& type, std::string& value) {
    bool found = false;
    for (std::string_view line : Lines(text)) {
        Entry e;
        if (ParseLine(line, e) && e.name == name) {
            type.assign(e.type);
            value.assign(e.value);
            found = true;
        }
    }
    return found;
}

bool ValidName(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '=' || *p == '\n' || *p == '\r') return false;
    return true;
}

// Rewrites the file with `name` set to "type:value". Holds an exclusive lock
// on a lock file beside it for the read-modify-write, writes a temporary file,
// syncs it and renames it over the old one, so readers never see a partial
// file and concurrent writers never drop each other's values.
// True when the file holds exactly one line for `name` and it says `typed`.
bool AlreadyStored(const std::string& text, const char* name, const std::string& typed) {
    size_t count = 0;
    bool same = false;
    for (std::string_view line : Lines(text)) {
        Entry e;
        if (ParseLine(line, e) && e.name == name) {
            ++count;
            same = std::string(e.type) + ":" + std::string(e.value) == typed;
        }
    }
    return count == 1 && same;
}

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, "type:value"

// Rewrites the file at `path` with every entry set. Holds an exclusive lock
// on a lock file beside it for the read-modify-write, writes a temporary
// file, syncs it and renames it over the old one, so readers never see a
// partial file and concurrent writers never drop each other's values.
void WriteValues(const std::string& path, const Entries& entries) {
    std::string current;
    if (!ReadWhole(path, current)) return;  // a missing key is never created here
    // Rewriting unchanged values would only cost a lock and a sync of the
    // disk (the strength resynchronisation stores the same "pos" twice a
    // second). The file is only ever replaced whole, so this unlocked look
    // sees a complete file.
    auto allStored = [&](const std::string& text) {
        for (const auto& [name, typed] : entries)
            if (!AlreadyStored(text, name.c_str(), typed)) return false;
        return true;
    };
    if (allStored(current)) return;
    const std::string lockPath = path + ".lock";
    Fd lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.ok()) return;
    while (flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return;
    }
    std::string text;
    if (!ReadWhole(path, text) || allStored(text)) return;

    std::string out;
    out.reserve(text.size() + 64 * entries.size());
    std::vector<bool> written(entries.size(), false);
    for (std::string_view line : Lines(text)) {
        Entry e;
        bool handled = false;
        if (ParseLine(line, e)) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (e.name != entries[i].first) continue;
                // The first line of a name takes the new value; older duplicates go.
                if (!written[i]) out.append(entries[i].first).append("=").append(entries[i].second).append("\n");
                written[i] = true;
                handled = true;
                break;
            }
        }
        if (!handled) out.append(line).append("\n");
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (!written[i]) out.append(entries[i].first).append("=").append(entries[i].second).append("\n");

    struct stat st {};
    mode_t mode = (stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0600;
    std::string tmp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(gettid());
    {
        Fd fd(open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
        if (!fd.ok()) return;
        if (!WriteAll(fd.get(), out) || fsync(fd.get()) != 0) {
            unlink(tmp.c_str());
            return;
        }
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) unlink(tmp.c_str());
}

// The settings file as last read: the mode controller and the usage tick ask
// for several values a second, and reopening the file for each cost more than
// all their other work at rest.
platform::WatchedFile& SettingsFile() {
    // Never destroyed, like the writer: threads may read while the process exits.
    static platform::WatchedFile* file = [] {
        auto* f = new platform::WatchedFile();
        pthread_atfork([] { SettingsFile().BeforeFork(); }, [] { SettingsFile().AfterForkInParent(); },
                       [] { SettingsFile().AfterForkInChild(); });
        return f;
    }();
    return *file;
}

// Writes go through one writer thread so that no caller waits for the disk
// (a held strength button stores "pos" every 45 ms). Values wait in
// `pending`, where this process's own reads find them, and are written many
// at a time with one locked rewrite and one sync. FlushConfig() waits for
// them; the program calls it before it exits.
struct WriteBehind {
    std::mutex m;
    std::condition_variable work;
    std::condition_variable drained;
    // (settings file, name) -> "type:value"
    std::map<std::pair<std::string, std::string>, std::string> pending;
    bool threadRunning = false;
    bool writing = false;
};

WriteBehind& Writer() {
    // Never destroyed: the writer thread may run while the process exits.
    static WriteBehind* w = [] {
        auto* wb = new WriteBehind();
        pthread_atfork([] { Writer().m.lock(); }, [] { Writer().m.unlock(); },
                       [] {
                           // The child has no writer thread; what the parent had
                           // pending is the parent's to write.
                           WriteBehind& c = Writer();
                           c.threadRunning = false;
                           c.writing = false;
                           c.pending.clear();
                           c.m.unlock();
                       });
        return wb;
    }();
    return *w;
}

void WriterLoop() {
    WriteBehind& w = Writer();
    std::unique_lock<std::mutex> lock(w.m);
    for (;;) {
        w.work.wait(lock, [&] { return !w.pending.empty(); });
        const auto batch = w.pending;
        w.writing = true;
        lock.unlock();
        std::map<std::string, Entries> byFile;
        for (const auto& [key, typed] : batch) byFile[key.first].emplace_back(key.second, typed);
        for (const auto& [path, entries] : byFile) WriteValues(path, entries);
        lock.lock();
        // Only what was written leaves the queue; a newer value stays for the next round.
        for (const auto& [key, typed] : batch) {
            auto it = w.pending.find(key);
            if (it != w.pending.end() && it->second == typed) w.pending.erase(it);
        }
        w.writing = false;
        if (w.pending.empty()) w.drained.notify_all();
    }
}

void WriteValue(const char* name, const std::string& typed) {
    if (!ValidName(name)) return;
    const std::string path = platform::SettingsFilePath();
    std::string current;
    if (!SettingsFile().Read(path, current)) return;  // a missing key is never created here
    WriteBehind& w = Writer();
    std::lock_guard<std::mutex> g(w.m);
    // A value the file already holds, with nothing of ours pending for it,
    // needs no write and no wake-up of the writer (the strength
    // resynchronisation stores the same "pos" twice a second).
    const auto key = std::make_pair(path, std::string(name));
    if (w.pending.find(key) == w.pending.end() && AlreadyStored(current, name, typed)) return;
    w.pending[key] = typed;
    if (!w.threadRunning) {
        w.threadRunning = true;
        std::thread(WriterLoop).detach();
    }
    w.work.notify_one();
}

// This process's own not yet written value, if any.
bool PendingValue(const char* name, std::string& type, std::string& value) {
    WriteBehind& w = Writer();
    std::lock_guard<std::mutex> g(w.m);
    auto it = w.pending.find({platform::SettingsFilePath(), name});
    if (it == w.pending.end()) return false;
    const size_t colon = it->second.find(':');
    type = it->second.substr(0, colon);
    value = it->second.substr(colon + 1);
    return true;
}

// A value as this process sees it: its own pending write, else the file.
bool ReadValue(const char* name, std::string& type, std::string& value) {
    if (!ValidName(name)) return false;
    if (PendingValue(name, type, value)) return true;
    std::string text;
    return SettingsFile().Read(platform::SettingsFilePath(), text) && Lookup(text, name, type, value);
}

}  // namespace

int32_t LoadConfigValue(const char* name, int32_t def) {
    std::string type, value;
    if (!ReadValue(name, type, value) || type != "dword") return def;
    int64_t v = 0;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || v < INT32_MIN || v > INT32_MAX) return def;
    return static_cast<int32_t>(v);
}

void SaveConfigValue(const char* name, int32_t value) {
    WriteValue(name, "dword:" + std::to_string(value));
}

bool LoadConfigString(const char* name, std::string& out) {
    std::string type, value;
    if (!ReadValue(name, type, value) || type != "sz") return false;
    out = value;
    return true;
}

void SaveConfigString(const char* name, const std::string& value) {
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (c != '\n' && c != '\r') clean += c;
    WriteValue(name, "sz:" + clean);
}

bool HasConfigValue(const char* name) {
    std::string type, value;
    return ReadValue(name, type, value);
}

void FlushConfig() {
    WriteBehind& w = Writer();
    std::unique_lock<std::mutex> lock(w.m);
    w.drained.wait(lock, [&] { return w.pending.empty() && !w.writing; });
}

bool ConfigKeyExists() {
    struct stat st {};
    return stat(platform::SettingsFilePath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateConfigKey() {
    const std::string path = platform::SettingsFilePath();
    std::string dir = path.substr(0, path.rfind('/'));
    if (!platform::MakeDirs(dir, 0700)) return false;
    Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return fd.ok();
}

void SaveWindowHiding(int32_t value) { SaveConfigValue("WindowHiding", value); }
void SaveSleepHelper(int32_t value) { SaveConfigValue("sleephelper", value); }
int32_t LoadIntelligence(int32_t def) { return LoadConfigValue("Intelligence", def); }
int32_t LoadFatigueReminder(int32_t def) { return LoadConfigValue("pilaotixing", def); }
void SaveFatigueReminder(int32_t value) { SaveConfigValue("pilaotixing", value); }
void SaveActiveTime(int32_t value) { SaveConfigValue("ActiveTime", value); }

std::string AutostartExecLine(const std::string& exePath) {
    // Desktop-entry quoting: inside double quotes, escape " ` $ and backslash.
    std::string quoted = "\"";
    for (char c : exePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += "\" -a";
    return quoted;
}

bool EnableAutostart() {
    const std::string exe = platform::ExecutablePath();
    if (exe.empty()) return false;
    const std::string path = platform::AutostartFilePath();
    if (!platform::MakeDirs(path.substr(0, path.rfind('/')), 0700)) return false;
    std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Tavolen\n"
        "Comment=Eye care: screen tint and rest reminders\n"
        "Exec=" + AutostartExecLine(exe) + "\n"
        "Icon=tavolen\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    std::string tmp = path + ".tmp";
    {
        Fd fd(open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!fd.ok()) return false;
        if (!WriteAll(fd.get(), entry) || fsync(fd.get()) != 0) {
            unlink(tmp.c_str());
            return false;
        }
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

void DisableAutostart() { unlink(platform::AutostartFilePath().c_str()); }
