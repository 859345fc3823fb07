/*
 * Writes diagnostics to standard error only when TAVOLEN_DEBUG is set to a non-empty text, read
 * once per process.
 */
#include "platform/DebugLog.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool DebugEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("TAVOLEN_DEBUG");
        return v && *v;
    }();
    return enabled;
}

void DebugOutput(const char* utf8Text) {
    if (DebugEnabled() && utf8Text) std::fputs(utf8Text, stderr);
}

}  // namespace platform
