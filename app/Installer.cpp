#include "app/Installer.h"

#include "app/ConfigStore.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "resources/Resources.h"

#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace {

// The program's icon, at every size of the hicolor theme it is drawn for.
constexpr int kAppIconId = 101;
constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteLauncher() {
    const std::string exe = platform::ExecutablePath();
    const std::string launcher = platform::LauncherFilePath();
    if (exe.empty() || !platform::MakeDirs(launcher.substr(0, launcher.rfind('/')), 0755)) {
        std::fprintf(stderr, "tavolen: cannot create the launcher entry %s\n", launcher.c_str());
        return false;
    }
    // The Exec line quotes the path the same way as the autostart entry, without "-a".
    std::string exec = AutostartExecLine(exe);
    exec.resize(exec.size() - 3);
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Tavolen\n"
        "Comment=Eye care: screen tint and rest reminders\n"
        "Exec=" + exec + "\n"
        "Icon=tavolen\n"
        "Terminal=false\n"
        "Categories=Utility;\n";
    if (!platform::ReplaceFile(launcher, launcher + ".tmp", entry, 0644)) {
        std::fprintf(stderr, "tavolen: cannot write %s\n", launcher.c_str());
        return false;
    }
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
