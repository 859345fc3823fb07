#include "online/CurlLibrary.h"

#include <cstdio>
#include <dlfcn.h>

namespace {

// Each symbol into its pointer; false when one is missing.
template <class F>
bool Resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

const CurlLibrary* Open() {
    // Never closed: detached fetches may run while the process exits.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "tavolen: nothing can be fetched: %s\n", dlerror());
        return nullptr;
    }
    static CurlLibrary api;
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
    static const CurlLibrary* api = Open();
    return api;
}
