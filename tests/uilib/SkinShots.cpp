// Builds each of the program's four skins into a window on a private Xvfb
// and saves what the window holds as PNG files, for looking at them; then
// the message box of a skin that cannot be loaded, which the program itself
// never shows while its skins are intact. Texts are in the language of the
// locale, chosen as the program chooses it.
//   uilib_skin_shots <output folder>
#include <cstdio>
#include <string>

#include "app/InterfaceLanguage.h"
#include "platform/EventLoop.h"
#include "platform/x11/X11WindowSystem.h"
#include "tests/support/XvfbServer.h"
#include "tests/uilib/SkinWindow.h"
#include "uilib/core/MessageDialog.h"
#include "uilib/core/UiTranslate.h"

using namespace uitest;

namespace {

void Settle(platform::EventLoop& loop, int ms) {
    auto tick = loop.AddTimer(5, [] {}, true);
    const uint64_t settle = platform::MonotonicMs() + static_cast<uint64_t>(ms);
    loop.RunUntil([&] { return platform::MonotonicMs() > settle; });
    loop.KillTimer(tick);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    testsupport::XvfbServer xvfb;
    if (!xvfb.Ok()) return 2;
    xvfb.Export();
    platform::EventLoop loop;
    platform::X11WindowSystem ws(loop);
    if (!ws.Ok()) return 2;
    CSkinSource skin;
    CUiContext context{ws, skin, nullptr, {}};
    UseLinkedResources(skin);
    SelectInterfaceLanguage();
    struct Shot {
        const char16_t* file;
        const char* png;
    };
    const Shot shots[] = {{u"Setting.xml", "setting.png"}, {u"tool.xml", "tool.png"},
                          {u"boolean.xml", "boolean.png"}, {u"pilaotixing.xml", "pilaotixing.png"}};
    int failures = 0;
    for (const Shot& s : shots) {
        SkinWindow w(s.file);
        if (!w.Open(context, s.file)) return 3;
        w.ShowWindow(true, false);
        const uint64_t end = platform::MonotonicMs() + 2000;
        auto tick = loop.AddTimer(5, [] {}, true);
        loop.RunUntil([&] { return !w.recorder.Seen("windowinit").empty() || platform::MonotonicMs() > end; });
        loop.KillTimer(tick);
        Settle(loop, 200);
        const std::string path = out + "/" + s.png;
        const bool saved = w.SavePng(path);
        failures += !saved;
        std::printf("%s %s\n", path.c_str(), saved ? "saved" : "FAILED");
    }
    CMessageDialog dialog(ws);
    dialog.Show(u"UiLib", TranslateText(WindowImplBase::kSkinLoadFailed), MessageButtons::Ok, {});
    Settle(loop, 300);
    const std::string path = out + "/fatal-message.png";
    const bool saved = SaveBufferPng(dialog.GetWindow().BackBuffer(), path);
    failures += !saved;
    std::printf("%s %s\n", path.c_str(), saved ? "saved" : "FAILED");
    return failures == 0 ? 0 : 1;
}
