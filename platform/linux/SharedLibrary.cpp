/*
 * Opens a shared library on demand, reporting any failure with dlerror's reason on standard error.
 */
#include "platform/linux/SharedLibrary.h"

#include <cstdio>

namespace platform {

void* OpenLibrary(const char* soname, const char* without) {
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) std::fprintf(stderr, "tavolen: %s: %s\n", without, dlerror());
    return lib;
}

}  // namespace platform
