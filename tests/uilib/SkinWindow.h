#pragma once
// A skinned window of the kind the program makes: class "Orvex", skin file
// from the skin archive linked into the program ("ZIPRES" 105), layered.
// It records the notifications it gets. Used by the window tests and the
// screenshot tool.
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/WindowSystem.h"
#include "platform/headless/HeadlessWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"
#include "resources/Resources.h"
#include "tests/support/Backend.h"
#include "tests/support/XvfbServer.h"
#include "tests/uilib/UiFixture.h"
#include "uilib/skin/WindowImplBase.h"
#include "uilib/skin/SkinSource.h"

namespace uitest {

// Points the skin source at the program's linked resources.
inline void UseLinkedResources(CSkinSource& source) {
    source.Reset();
    source.SetResourceFinder([](const char* type, int id) {
        const res::ResourceBytes found = res::FindResource(type, id);
        return TResourceBytes{found.data, found.size};
    });
}

using testsupport::Backend;
using testsupport::BackendName;

// The program's window system, on a private Xvfb or headless, and the skins
// of the linked resources: where skin windows are made.
struct SkinDisplay {
    std::unique_ptr<testsupport::XvfbServer> xvfb;
    std::unique_ptr<platform::EventLoop> loop;
    std::unique_ptr<platform::WindowSystem> ws;
    // Set on the headless back-end: where input is injected.
    platform::HeadlessWindowSystem* headless = nullptr;
    CSkinSource skin;
    std::unique_ptr<CUiContext> context;

    // False when the display or the window system does not come up.
    bool Start(Backend backend = Backend::X11) {
        loop = std::make_unique<platform::EventLoop>();
        if (backend == Backend::Headless) {
            auto hws = std::make_unique<platform::HeadlessWindowSystem>(*loop);
            headless = hws.get();
            ws = std::move(hws);
        } else {
            xvfb = std::make_unique<testsupport::XvfbServer>();
            if (!xvfb->Ok()) return false;
            xvfb->Export();
            ws = std::make_unique<platform::X11WindowSystem>(*loop);
        }
        if (!ws->Ok()) return false;
        context = std::make_unique<CUiContext>(CUiContext{*ws, skin, nullptr, {}});
        UseLinkedResources(skin);
        return true;
    }
    // Runs the loop until pred() or the timeout; pred() after.
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) {
        const uint64_t end = platform::MonotonicMs() + static_cast<uint64_t>(timeoutMs);
        auto tick = loop->AddTimer(5, [] {}, true);
        loop->RunUntil([&] { return pred() || platform::MonotonicMs() >= end; });
        loop->KillTimer(tick);
        return pred();
    }
    void Pump(int ms) {
        const uint64_t end = platform::MonotonicMs() + static_cast<uint64_t>(ms);
        PumpUntil([&] { return platform::MonotonicMs() >= end; }, ms + 1000);
    }
    // After the windows made on it are gone.
    void Stop() {
        context.reset();
        headless = nullptr;
        ws.reset();
        loop.reset();
        xvfb.reset();
        skin.Reset();
    }
};

// A window's back buffer (premultiplied ARGB) as a PNG file.
inline bool SaveBufferPng(platform::PixelBuffer& b, const std::string& path) {
    if (!b.Ok()) return false;
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.Data()),
                                                             CAIRO_FORMAT_ARGB32, b.Width(), b.Height(), b.Stride());
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

class SkinWindow : public WindowImplBase {
public:
    explicit SkinWindow(const char16_t* file) : m_file(file) {}

    bool Open(CUiContext& context, const char16_t* title) {
        platform::WindowStyle style;
        style.layered = true;
        return Create(context, nullptr, title, style, 0, 0, 0, 0) != nullptr;
    }
    const char16_t* GetWindowClassName() const override { return u"Orvex"; }
    CUiString GetSkinFolder() override { return u"Skin"; }
    CUiString GetSkinFile() override { return m_file; }
    UILIB_RESOURCETYPE GetResourceType() const override { return UIRES_ZIPRESOURCE; }
    int GetResourceId() const override { return 105; }
    void InitWindow() override { ++inits; }
    void Notify(TNotifyMsg& msg) override {
        recorder.Notify(msg);
        WindowImplBase::Notify(msg);
    }
    CControlUI* Find(const char16_t* name) { return m_pm.FindControl(name); }

    // The window's back buffer (premultiplied ARGB) as a PNG file.
    bool SavePng(const std::string& path) { return GetHWND() && SaveBufferPng(GetHWND()->BackBuffer(), path); }
    // A pixel of the back buffer, premultiplied 0xAARRGGBB.
    uint32_t BufferPixel(int x, int y) {
        platform::PixelBuffer& b = GetHWND()->BackBuffer();
        return b.Data()[y * (b.Stride() / 4) + x];
    }

    NotifyRecorder recorder;
    int inits = 0;

private:
    CUiString m_file;
};

}  // namespace uitest
