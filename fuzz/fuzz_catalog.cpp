// Fuzz target: the message catalog reader. Loads the bytes as a .mo file,
// looks every entry up again and reads the printf arguments of both sides,
// as the translation of a format does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "i18n/MoCatalog.h"
#include "i18n/PrintfConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    i18n::MoCatalog catalog;
    if (!catalog.Load(data, size))
        return 0;
    size_t total = 0;
    for (const auto& [msgid, msgstr] : catalog.Entries()) {
        if (const char* found = catalog.Find(msgid))
            total += std::string(found).size();
        i18n::SameArguments(msgid, msgstr);
    }
    volatile size_t sink = total;  // the reads are the test
    (void)sink;
    return 0;
}
