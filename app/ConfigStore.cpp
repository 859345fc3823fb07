#include "app/ConfigStore.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/WatchedFile.h"

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using platform::ReadStatus;
using Fd = platform::UniqueFd;

// Real settings are a few hundred bytes; anything near this bound is not
// ours, and reading it (or rewriting it on every change) would cost without
// bound.
constexpr size_t kSettingsLimit = 1 << 20;

// What the program says about a settings file it cannot use, each once per
// file: a line on standard error, since nothing else in the program would
// tell the user why the settings are not kept.
enum class Trouble { NotRegular, TooLarge, CannotCreate, CannotWrite };

void SayOnce(Trouble kind, const std::string& path, const std::string& detail = std::string()) {
    static std::mutex m;
    static auto* said = new std::set<std::pair<Trouble, std::string>>();
    {
        std::lock_guard<std::mutex> g(m);
        if (!said->emplace(kind, path).second) return;
    }
    // printf formats: the path, then the detail where a line has one.
    static const char* const kLines[] = {
        "tavolen: the settings file %s is not a regular file; it is left alone and the defaults are used\n",
        "tavolen: the settings file %s is larger than 1 MiB; it is left alone and the defaults are used\n",
        "tavolen: cannot create the settings file %s (%s); settings will not be kept\n",
        "tavolen: cannot write the settings file %s (%s); changes are kept only while Tavolen runs\n",
    };
    std::fprintf(stderr, kLines[static_cast<int>(kind)], path.c_str(), detail.c_str());
}

// A refused file is a missing one, said once.
bool Usable(ReadStatus status, const std::string& path) {
    if (status == ReadStatus::NotRegular) SayOnce(Trouble::NotRegular, path);
    if (status == ReadStatus::TooLarge) SayOnce(Trouble::TooLarge, path);
    return status == ReadStatus::Ok;
}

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

// Holds the settings lock (a lock file beside the settings file, never
// beside a link's target, which may be in a repository of the user's) for
// as long as it lives. `wait` false gives up at once when another holds it.
class SettingsLock {
public:
    SettingsLock(const std::string& path, bool wait)
        : fd_(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600)) {
        if (!fd_.ok()) return;
        while (flock(fd_.get(), LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
            if (errno != EINTR) {
                fd_.reset();
                return;
            }
        }
    }
    bool Held() const { return fd_.ok(); }

private:
    Fd fd_;
};

// The name of a temporary file that a writer of `base` makes beside it
// ("config.tmp-<pid>", and "config.tmp-<pid>-<thread>" of earlier
// versions), with the writer's process id.
bool TempWriter(std::string_view name, const std::string& base, pid_t& pid) {
    const std::string prefix = base + ".tmp-";
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    long long id = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec != std::errc() || id <= 0 || id > INT32_MAX) return false;
    std::string_view rest(end, static_cast<size_t>(name.data() + name.size() - end));
    if (!rest.empty()) {
        long long thread = 0;
        auto [end2, ec2] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), thread);
        if (rest[0] != '-' || ec2 != std::errc() || end2 != rest.data() + rest.size()) return false;
    }
    pid = static_cast<pid_t>(id);
    return true;
}

// Removes the temporary files of `file` whose writer process is gone.
void RemoveDeadWritersTemps(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = file.substr(0, slash), base = file.substr(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return;
    while (const dirent* e = readdir(dir.get())) {
        pid_t pid = 0;
        if (!TempWriter(e->d_name, base, pid)) continue;
        if (kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(dir.get()), e->d_name, 0);
    }
}

// Writing may end these ways; the writer keeps the values in memory only
// when the file is there but cannot be written.
enum class WriteResult { Done, NoFile, Kept };

// Rewrites the file at `path` with every entry set. Holds the settings lock
// for the read-modify-write, writes a temporary file beside the file (beside
// a link's target, so the link stays), syncs it and renames it over the old
// one, so readers never see a partial file and concurrent writers never drop
// each other's values. The file keeps its mode; a read-only one is not
// replaced.
WriteResult WriteValues(const std::string& path, const Entries& entries) {
    std::string current;
    if (!Usable(platform::ReadWhole(path, current, kSettingsLimit), path))
        return WriteResult::NoFile;  // a missing key is never created here
    // Rewriting unchanged values would only cost a lock and a sync of the
    // disk (the strength resynchronisation stores the same "pos" twice a
    // second). The file is only ever replaced whole, so this unlocked look
    // sees a complete file.
    auto allStored = [&](const std::string& text) {
        for (const auto& [name, typed] : entries)
            if (!AlreadyStored(text, name.c_str(), typed)) return false;
        return true;
    };
    if (allStored(current)) return WriteResult::Done;
    SettingsLock lock(path, true);
    if (!lock.Held()) {
        SayOnce(Trouble::CannotWrite, path, std::strerror(errno));
        return WriteResult::Kept;
    }
    std::string text;
    if (!Usable(platform::ReadWhole(path, text, kSettingsLimit), path)) return WriteResult::NoFile;
    if (allStored(text)) return WriteResult::Done;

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

    const std::string target = platform::ResolvedPath(path);
    struct stat st {};
    if (target.empty() || stat(target.c_str(), &st) != 0) return WriteResult::NoFile;
    // The write bits, not only access(): root may write anything, but a file
    // made read-only was made so on purpose.
    if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
        SayOnce(Trouble::CannotWrite, path, "it is read-only");
        return WriteResult::Kept;
    }
    // One temporary name per writer process: its next write reuses it, and a
    // dead writer's is removed at the next start.
    if (!platform::ReplaceFile(target, target + ".tmp-" + std::to_string(getpid()), out, st.st_mode & 07777)) {
        SayOnce(Trouble::CannotWrite, path, std::strerror(errno));
        return WriteResult::Kept;
    }
    return WriteResult::Done;
}

// The settings file as last read: the mode controller and the usage tick ask
// for several values a second, and reopening the file for each cost more than
// all their other work at rest.
platform::WatchedFile& SettingsFile() {
    // Never destroyed, like the writer: threads may read while the process exits.
    static platform::WatchedFile* file = [] {
        auto* f = new platform::WatchedFile(kSettingsLimit);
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
// them; the program calls it before it exits. Values a settings file could
// not take (read-only) stay in `kept` for this process's reads and go with
// the next write to that file.
struct WriteBehind {
    std::mutex m;
    std::condition_variable work;
    std::condition_variable drained;
    // (settings file, name) -> "type:value"
    using Values = std::map<std::pair<std::string, std::string>, std::string>;
    Values pending;
    Values kept;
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
        // The kept values of a file go along with its new ones.
        std::set<std::string> files;
        for (const auto& entry : batch) files.insert(entry.first.first);
        WriteBehind::Values merged = batch;
        for (const auto& [key, typed] : w.kept)
            if (files.count(key.first)) merged.emplace(key, typed);  // a newer pending value wins
        w.writing = true;
        lock.unlock();
        std::map<std::string, Entries> byFile;
        for (const auto& [key, typed] : merged) byFile[key.first].emplace_back(key.second, typed);
        std::map<std::string, WriteResult> results;
        for (const auto& [path, entries] : byFile) results[path] = WriteValues(path, entries);
        lock.lock();
        // Only what was written leaves the queue; a newer value stays for the next round.
        for (const auto& [key, typed] : batch) {
            auto it = w.pending.find(key);
            if (it != w.pending.end() && it->second == typed) w.pending.erase(it);
        }
        for (const auto& [path, entries] : byFile) {
            for (auto it = w.kept.begin(); it != w.kept.end();)
                it = it->first.first == path ? w.kept.erase(it) : std::next(it);
            if (results[path] != WriteResult::Kept) continue;
            for (const auto& [name, typed] : entries) w.kept[{path, name}] = typed;
        }
        w.writing = false;
        if (w.pending.empty()) w.drained.notify_all();
    }
}

void WriteValue(const char* name, const std::string& typed) {
    if (!ValidName(name)) return;
    const std::string path = platform::SettingsFilePath();
    std::string current;
    if (!Usable(SettingsFile().Read(path, current), path)) return;  // a missing key is never created here
    WriteBehind& w = Writer();
    std::lock_guard<std::mutex> g(w.m);
    // A value the file already holds, with nothing of ours pending or kept
    // for it, needs no write and no wake-up of the writer (the strength
    // resynchronisation stores the same "pos" at every pass).
    const auto key = std::make_pair(path, std::string(name));
    if (!w.pending.count(key) && !w.kept.count(key) && AlreadyStored(current, name, typed)) return;
    w.pending[key] = typed;
    if (!w.threadRunning) {
        w.threadRunning = true;
        std::thread(WriterLoop).detach();
    }
    w.work.notify_one();
}

// This process's own value not (yet) in the file, if any.
bool PendingValue(const char* name, std::string& type, std::string& value) {
    WriteBehind& w = Writer();
    std::lock_guard<std::mutex> g(w.m);
    const auto key = std::make_pair(platform::SettingsFilePath(), std::string(name));
    auto it = w.pending.find(key);
    if (it == w.pending.end()) {
        it = w.kept.find(key);
        if (it == w.kept.end()) return false;
    }
    const size_t colon = it->second.find(':');
    type = it->second.substr(0, colon);
    value = it->second.substr(colon + 1);
    return true;
}

// A value as this process sees it: its own pending or kept write, else the file.
bool ReadValue(const char* name, std::string& type, std::string& value) {
    if (!ValidName(name)) return false;
    if (PendingValue(name, type, value)) return true;
    const std::string path = platform::SettingsFilePath();
    std::string text;
    return Usable(SettingsFile().Read(path, text), path) && Lookup(text, name, type, value);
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
    return stat(platform::SettingsFilePath().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<unsigned long long>(st.st_size) <= kSettingsLimit;
}

bool PrepareConfigKey() {
    const std::string path = platform::SettingsFilePath();
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Usable(ReadStatus::NotRegular, path);
        if (static_cast<unsigned long long>(st.st_size) > kSettingsLimit) return Usable(ReadStatus::TooLarge, path);
    } else {
        // Through a dangling link this creates the link's target, where the
        // writes would go too. O_NONBLOCK: what appears here meanwhile may be a FIFO.
        Fd fd;
        if (platform::MakeDirs(path.substr(0, path.rfind('/')), 0700))
            fd.reset(open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (!fd.ok() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            SayOnce(Trouble::CannotCreate, path, fd.ok() ? "not a regular file" : std::strerror(errno));
            return false;
        }
    }
    // Under the lock no other writer is between creating and renaming its
    // temporary file. A busy lock means a writer is at work: the next start
    // cleans up instead, rather than holding the start-up for it.
    if (SettingsLock lock(path, false); lock.Held()) {
        RemoveDeadWritersTemps(path);
        const std::string target = platform::ResolvedPath(path);
        if (!target.empty() && target != path) RemoveDeadWritersTemps(target);
    }
    return true;
}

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
    return platform::ReplaceFile(path, path + ".tmp", entry, 0644);
}

void DisableAutostart() { unlink(platform::AutostartFilePath().c_str()); }
