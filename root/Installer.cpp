#include "root/Installer.h"

#include "app/ConfigStore.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "resources/Resources.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's icon, at every size of the hicolor theme it is drawn for.
constexpr int kAppIconId = 101;
constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The launcher entry linked into the program, the file a package installs,
// with its Exec line pointing at this executable.
constexpr int kLauncherId = 102;

std::string LauncherEntryFor(const std::string& exe) {
    const res::ResourceBytes entry = res::FindResource("DESKTOP", kLauncherId);
    if (!entry.data) return {};
    // The Exec line quotes the path the same way as the autostart entry, without "-a".
    std::string exec = AutostartExecLine(exe);
    exec.resize(exec.size() - 3);
    std::string text(reinterpret_cast<const char*>(entry.data), entry.size);
    const size_t at = text.find("\nExec=");
    if (at == std::string::npos) return {};
    const size_t end = std::min(text.find('\n', at + 1), text.size());
    text.replace(at + 1, end - at - 1, "Exec=" + exec);
    return text;
}

bool WriteLauncher() {
    const std::string exe = platform::ExecutablePath();
    const std::string launcher = platform::LauncherFilePath();
    const std::string folder = launcher.substr(0, launcher.rfind('/'));
    const std::string entry = exe.empty() ? std::string() : LauncherEntryFor(exe);
    if (entry.empty() || !platform::MakeDirs(folder, 0755)) {
        std::fprintf(stderr, "tavolen: cannot create the launcher entry %s\n", launcher.c_str());
        return false;
    }
    if (!platform::ReplaceFile(launcher, launcher + ".tmp", entry, 0644)) {
        std::fprintf(stderr, "tavolen: cannot write %s\n", launcher.c_str());
        return false;
    }
    // The entry of earlier versions, under the name before the reverse-DNS
    // id, would be a second menu item.
    unlink((folder + "/tavolen.desktop").c_str());
    return true;
}

// hicolor/<n>x<n>/apps/tavolen.png for each size the program carries.
bool InstallIcons() {
    const std::string theme = platform::DataHome() + "/icons/hicolor";
    for (int size : kAppIconSizes) {
        const res::ResourceBytes png = res::FindIcon(kAppIconId, size);
        if (!png.data) continue;
        const std::string dir = theme + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        const std::string file = dir + "/tavolen.png";
        if (!platform::MakeDirs(dir, 0755) ||
            !platform::ReplaceFile(file, file + ".tmp",
                                   std::string_view(reinterpret_cast<const char*>(png.data), png.size), 0644)) {
            std::fprintf(stderr, "tavolen: cannot install the icon %s\n", file.c_str());
            return false;
        }
    }
    // Icon caches compare the theme folder's time with their own.
    utimensat(AT_FDCWD, theme.c_str(), nullptr, 0);
    return true;
}

}  // namespace

bool InstallForUser() {
    if (!PrepareConfigKey()) return false;  // it has said why
    const bool launcher = WriteLauncher();
    const bool icons = InstallIcons();
    return launcher && icons;
}
