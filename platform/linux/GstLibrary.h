#pragma once
// GStreamer, opened when the first recording is opened rather than linked:
// it brings its own libraries (unwinding, ELF and compression readers) whose
// loading would delay every start, though most runs never play a sound.
#include <gst/gst.h>

namespace platform {

struct GstLibrary {
    void (*init)(int* argc, char*** argv);
    GstElement* (*element_factory_make)(const gchar* factory, const gchar* name);
    GstStateChangeReturn (*element_set_state)(GstElement* element, GstState state);
    GstStateChangeReturn (*element_get_state)(GstElement* element, GstState* state, GstState* pending,
                                              GstClockTime timeout);
    GstBus* (*element_get_bus)(GstElement* element);
    gboolean (*element_query_position)(GstElement* element, GstFormat format, gint64* cur);
    gboolean (*element_seek)(GstElement* element, gdouble rate, GstFormat format, GstSeekFlags flags,
                             GstSeekType startType, gint64 start, GstSeekType stopType, gint64 stop);
    GstMessage* (*bus_pop_filtered)(GstBus* bus, GstMessageType types);
    void (*mini_object_unref)(GstMiniObject* object);
    void (*object_unref)(gpointer object);
    gchar* (*filename_to_uri)(const gchar* filename, GError** error);
};

// The library, opened and initialised once (any thread); null when it
// cannot be had (said once on standard error), and nothing then plays.
const GstLibrary* Gst();

}  // namespace platform
