/*
 * Loads libgstreamer at run time and fills a table of function pointers. Gst() keeps Open()'s
 * result in a function-local static, so the library is opened, resolved and initialised at most
 * once, and a failure is remembered as null.
 */
#include "platform/linux/GstLibrary.h"

#include "platform/linux/SharedLibrary.h"

#include <cstdio>

namespace platform {
namespace {

const GstLibrary* Open() {
    void* lib = OpenLibrary("libgstreamer-1.0.so.0", "no recording can be played");
    if (!lib) return nullptr;
    // The table is static, so the returned pointer stays valid for the life of the process.
    static GstLibrary api;
    // The && chain stops at the first missing symbol, and any miss makes the whole library
    // unusable.
    const bool all = Resolve(lib, "gst_init", api.init) &&
                     Resolve(lib, "gst_element_factory_make", api.element_factory_make) &&
                     Resolve(lib, "gst_element_set_state", api.element_set_state) &&
                     Resolve(lib, "gst_element_get_state", api.element_get_state) &&
                     Resolve(lib, "gst_element_get_bus", api.element_get_bus) &&
                     Resolve(lib, "gst_element_query_position", api.element_query_position) &&
                     Resolve(lib, "gst_element_seek", api.element_seek) &&
                     Resolve(lib, "gst_bus_pop_filtered", api.bus_pop_filtered) &&
                     Resolve(lib, "gst_mini_object_unref", api.mini_object_unref) &&
                     Resolve(lib, "gst_object_unref", api.object_unref) &&
                     Resolve(lib, "gst_filename_to_uri", api.filename_to_uri);
    if (!all) {
        std::fprintf(stderr, "tavolen: no recording can be played: libgstreamer-1.0.so.0 lacks a function\n");
        return nullptr;
    }
    // gst_init runs only once every symbol has resolved, and it gets no command-line arguments.
    api.init(nullptr, nullptr);
    return &api;
}

}  // namespace

const GstLibrary* Gst() {
    // C++ initialises a function-local static once, even with concurrent callers, so any thread
    // may be the first to call this.
    static const GstLibrary* api = Open();
    return api;
}

}  // namespace platform
