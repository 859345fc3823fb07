#include "uilib/render/cairo/PangoShared.h"

#include "uilib/render/FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <thread>

namespace UiLib {

namespace {

// Pango loads the font configuration on a thread of its own and then reads
// it from the caller's thread, handing it over under locks a race detector
// cannot see. Loaded here first, before any font map exists, that thread
// finds it ready and touches nothing. A caller that comes while another
// thread loads it waits for that load.
std::once_flag g_fontConfigurationLoaded;

void LoadFontConfigurationOnce() {
    std::call_once(g_fontConfigurationLoaded, [] { FcInit(); });
}

struct ContextOwner {
    PangoContext* context = nullptr;
    ~ContextOwner() {
        if (context) g_object_unref(context);
    }
};

}  // namespace

void LoadFontConfigurationSoon() {
    static std::once_flag started;
    // Detached: the load ends in milliseconds and touches nothing of the
    // caller's; a process that exits first loses nothing.
    std::call_once(started, [] { std::thread(LoadFontConfigurationOnce).detach(); });
}

PangoContext* SharedPangoContext(cairo_t* cr) {
    thread_local ContextOwner owner;
    if (!owner.context) {
        LoadFontConfigurationOnce();
        owner.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* opts = cairo_font_options_create();
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(owner.context, opts);
        cairo_font_options_destroy(opts);
    }
    if (cr) pango_cairo_update_context(cr, owner.context);
    return owner.context;
}

std::string ToUtf8(const char16_t* text) {
    if (!text) return {};
    return CUiString(text).ToUtf8();
}

}  // namespace UiLib
