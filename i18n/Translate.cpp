/*
 * Keeps the interface catalog in one process-wide atomic pointer and looks texts up in it.
 * TrFormat formats with a translation only when its conversions match the original's.
 */
#include "i18n/Translate.h"

#include "i18n/MoCatalog.h"
#include "i18n/PrintfConversions.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace i18n {

namespace {

std::atomic<const MoCatalog*> g_catalog{nullptr};

}  // namespace

void UseCatalog(const MoCatalog* catalog) { g_catalog.store(catalog, std::memory_order_release); }

const MoCatalog* CurrentCatalog() { return g_catalog.load(std::memory_order_acquire); }

const char* Tr(const char* msgid) {
    const MoCatalog* catalog = CurrentCatalog();
    if (!catalog || !msgid) return msgid;
    const char* text = catalog->Find(msgid);
    return text ? text : msgid;
}

std::string TrFormat(const char* format, ...) {
    const char* translated = Tr(format);
    // Tr returns the very pointer it was given when there is no translation, so only a real
    // translation is checked.
    if (translated != format && !SameArguments(format, translated)) translated = format;
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring vsnprintf uses up `args`, so the second call needs this copy.
    va_copy(again, args);
    std::string out;
    const int n = std::vsnprintf(nullptr, 0, translated, args);
    // An error or an empty result gives an empty string. The extra byte holds the terminator and
    // is cut off afterwards.
    if (n > 0) {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), translated, again);
        out.resize(size_t(n));
    }
    va_end(again);
    va_end(args);
    return out;
}

}  // namespace i18n
