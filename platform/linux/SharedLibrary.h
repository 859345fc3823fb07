#pragma once
// Libraries opened when first needed rather than linked: a library linked to
// the program is loaded and relocated, with everything it needs, before the
// first window can show, whether or not it is ever used.
#include <dlfcn.h>

namespace platform {

// The library `soname`, opened for good (never closed: detached threads may
// use it while the process exits); null when it cannot be had, said once on
// standard error as "tavolen: <without>: <reason>".
void* OpenLibrary(const char* soname, const char* without);

// Each symbol into its function pointer; false when one is missing.
template <class F>
bool Resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

}  // namespace platform
