// Builds each of the program's four skins into a window on a private Xvfb
// and saves what the window holds as PNG files, for looking at them.
//   uilib_skin_shots <output folder>
#include <cstdio>
#include <string>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "tests/support/XvfbServer.h"
#include "tests/uilib/SkinWindow.h"

using namespace uitest;

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    testsupport::XvfbServer xvfb;
    if (!xvfb.Ok()) return 2;
    xvfb.Export();
    platform::EventLoop loop;
    platform::WindowSystem ws(loop);
    if (!ws.Ok()) return 2;
    CWindowManagerUI::SetInstance(&ws);
    UseLinkedResources();
    struct Shot {
        const char16_t* file;
        const char* png;
    };
    const Shot shots[] = {{u"Setting.xml", "setting.png"}, {u"tool.xml", "tool.png"},
                          {u"boolean.xml", "boolean.png"}, {u"pilaotixing.xml", "pilaotixing.png"}};
    int failures = 0;
    for (const Shot& s : shots) {
        SkinWindow w(s.file);
        if (!w.Open(s.file)) return 3;
        w.ShowWindow(true, false);
        const uint64_t end = platform::MonotonicMs() + 2000;
        auto tick = loop.AddTimer(5, [] {}, true);
        loop.RunUntil([&] { return !w.recorder.Seen("windowinit").empty() || platform::MonotonicMs() > end; });
        const uint64_t settle = platform::MonotonicMs() + 200;
        loop.RunUntil([&] { return platform::MonotonicMs() > settle; });
        loop.KillTimer(tick);
        const std::string path = out + "/" + s.png;
        if (!w.SavePng(path)) ++failures;
        std::printf("%s %s\n", path.c_str(), w.SavePng(path) ? "saved" : "FAILED");
    }
    return failures == 0 ? 0 : 1;
}
