/*
 * Gives each thread one Pango context on the default cairo font map, created on first use with
 * grey antialiasing and with hinting and hinted metrics off. The context is released when the
 * thread ends. Also converts UTF-16 text to the UTF-8 that Pango takes.
 */
#include "uilib/render/PangoShared.h"

#include <pango/pangocairo.h>

namespace UiLib {

namespace {

struct ContextOwner {
    PangoContext* context = nullptr;
    ~ContextOwner() {
        if (context) g_object_unref(context);
    }
};

}  // namespace

PangoContext* SharedPangoContext(cairo_t* cr) {
    // One context per thread, unreferenced by the owner's destructor when the thread exits.
    thread_local ContextOwner owner;
    if (!owner.context) {
        owner.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* opts = cairo_font_options_create();
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(owner.context, opts);
        cairo_font_options_destroy(opts);
    }
    // With a cairo context, the Pango context is first updated from it; with null, it is returned
    // as last set.
    if (cr) pango_cairo_update_context(cr, owner.context);
    return owner.context;
}

std::string ToUtf8(const char16_t* text) {
    if (!text) return {};
    return CUiString(text).ToUtf8();
}

}  // namespace UiLib
