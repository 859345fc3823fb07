// Fuzz target: the skin archive reader over a memory block. Opens, lists,
// looks up and inflates every entry; must never read out of bounds, hang or
// allocate without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uilib/skin/SkinArchive.h"

using namespace UiLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSkinArchive archive;
    if (archive.OpenMemory(data, size) != ZR_OK)
        return 0;
    archive.FindEntry(u"setting\\hybk1.png", true, nullptr, nullptr);
    archive.FindEntry(u"Setting.xml", false, nullptr, nullptr);
    std::vector<unsigned char> buffer(16 * 1024);
    const int entries = archive.GetEntryCount() < 64 ? archive.GetEntryCount() : 64;
    for (int i = 0; i < entries; ++i) {
        TZipEntryInfo info;
        if (archive.GetEntry(i, &info) != ZR_OK)
            continue;
        archive.FindEntry(info.name.GetData(), true, nullptr, nullptr);
        // A read cap keeps honest but huge entries from eating the run.
        size_t total = 0;
        for (;;) {
            uint32_t got = 0;
            const ZRESULT rc = archive.ReadEntry(i, buffer.data(), uint32_t(buffer.size()), &got);
            total += got;
            if (rc != ZR_MORE || total > (8u << 20))
                break;
        }
    }
    return 0;
}
