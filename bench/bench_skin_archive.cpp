// Finding and inflating one entry of a 200-entry skin archive held in memory,
// as every skin image load does. Budget: under 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/skin/ZipFixture.h"
#include "uilib/base/UiString.h"
#include "uilib/skin/SkinArchive.h"

using namespace UiLib;

namespace {

constexpr int kEntries = 200;

// Image-like content: 8 KiB that deflates about 3:1.
std::string EntryData(int seed)
{
    std::string s(8192, '\0');
    uint32_t x = uint32_t(seed) * 2654435761u + 1;
    for (size_t i = 0; i < s.size(); ++i) {
        x = x * 1103515245 + 12345;
        s[i] = char((x >> 24) & 0x0F);
    }
    return s;
}

const std::vector<unsigned char>& Archive()
{
    static const std::vector<unsigned char> bytes = [] {
        tvtest::ZipFixture zip;
        for (int i = 0; i < kEntries; ++i)
            zip.Add(CUiString::Format("Setting/image%03d.png", i).ToUtf8(), EntryData(i));
        return zip.Build();
    }();
    return bytes;
}

void FindAndInflate(benchmark::State& state)
{
    CSkinArchive archive;
    archive.OpenMemory(Archive().data(), Archive().size());
    // The entry's position decides how much of the directory a lookup walks.
    const CUiString name = CUiString::Format("setting\\IMAGE%03d.png", int(state.range(0)));
    std::vector<unsigned char> buffer(8192);
    for (auto _ : state) {
        int index = -1;
        TZipEntryInfo info;
        if (archive.FindEntry(name.GetData(), true, &index, &info) != ZR_OK) {
            state.SkipWithError("entry not found");
            break;
        }
        uint32_t got = 0;
        ZRESULT rc = archive.ReadEntry(index, buffer.data(), uint32_t(buffer.size()), &got);
        if (rc == ZR_MORE)
            rc = archive.ReadEntry(index, buffer.data(), 0, nullptr);
        if (rc != ZR_OK || got != info.uncompressedSize) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 8192);
}
BENCHMARK(FindAndInflate)->Arg(0)->Arg(100)->Arg(kEntries - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
