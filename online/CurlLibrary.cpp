/*
 * Loads libcurl at run time, resolves the eight functions used into one static table and runs
 * curl's global initialisation. Curl hands out that table, or null.
 */
#include "online/CurlLibrary.h"

#include "platform/linux/SharedLibrary.h"

#include <cstdio>

namespace {

using platform::Resolve;

const CurlLibrary* Open() {
    void* lib = platform::OpenLibrary("libcurl.so.4", "nothing can be fetched");
    if (!lib) return nullptr;
    static CurlLibrary api;
    // The && chain stops at the first missing symbol and leaves the later members unset. The table
    // is then never returned.
    const bool all = Resolve(lib, "curl_global_init", api.global_init) &&
                     Resolve(lib, "curl_easy_init", api.easy_init) &&
                     Resolve(lib, "curl_easy_setopt", api.easy_setopt) &&
                     Resolve(lib, "curl_easy_perform", api.easy_perform) &&
                     Resolve(lib, "curl_easy_getinfo", api.easy_getinfo) &&
                     Resolve(lib, "curl_easy_cleanup", api.easy_cleanup) &&
                     Resolve(lib, "curl_slist_append", api.slist_append) &&
                     Resolve(lib, "curl_slist_free_all", api.slist_free_all);
    if (!all) {
        std::fprintf(stderr, "tavolen: nothing can be fetched: libcurl.so.4 lacks a function\n");
        return nullptr;
    }
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &api;
}

}  // namespace

const CurlLibrary* Curl() {
    // A function-local static is initialised once even when threads race. A null result is kept
    // too, so a failed load is never retried.
    static const CurlLibrary* api = Open();
    return api;
}
