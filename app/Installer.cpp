#include "app/Installer.h"

#include "app/ConfigStore.h"
#include "platform/Paths.h"

#include <cstdio>
#include <fstream>

bool InstallForUser() {
    if (!CreateConfigKey()) {
        std::fprintf(stderr, "tavolen: cannot create %s\n", platform::SettingsFilePath().c_str());
        return false;
    }
    const std::string exe = platform::ExecutablePath();
    const std::string launcher = platform::LauncherFilePath();
    if (exe.empty() || !platform::MakeDirs(launcher.substr(0, launcher.rfind('/')), 0755)) {
        std::fprintf(stderr, "tavolen: cannot create the launcher entry %s\n", launcher.c_str());
        return false;
    }
    std::ofstream out(launcher, std::ios::trunc);
    // The Exec line quotes the path the same way as the autostart entry, without "-a".
    std::string exec = AutostartExecLine(exe);
    exec.resize(exec.size() - 3);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Tavolen\n"
        << "Comment=Eye care: screen tint and rest reminders\n"
        << "Exec=" << exec << "\n"
        << "Icon=tavolen\n"
        << "Terminal=false\n"
        << "Categories=Utility;\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "tavolen: cannot write %s\n", launcher.c_str());
        return false;
    }
    return true;
}
