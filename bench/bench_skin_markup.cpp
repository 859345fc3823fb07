// Loading and parsing a 30 KiB skin file from the in-memory skin archive, as
// each window does once when it is created. Budget: under 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/skin/ZipFixture.h"
#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"
#include "uilib/skin/SkinSource.h"

using namespace UiLib;

namespace {

// A skin shaped like the settings window's: fonts, images, nested layouts
// and many options and labels with several attributes each.
std::string SkinText(size_t targetSize)
{
    // The prologue opens Window and VerticalLayout, and the returned tail closes both, so the text
    // stays well-formed whatever the target size.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
        "<Window size=\"620,460\" caption=\"0,0,0,40\" bktrans=\"true\">\n"
        "  <Font name=\"微软雅黑\" size=\"12\" default=\"true\" />\n"
        "  <Font name=\"微软雅黑\" size=\"14\" bold=\"true\" />\n"
        "  <Default name=\"Button\" value=\"height=&quot;30&quot; textcolor=&quot;#FF333333&quot;\" />\n"
        "  <VerticalLayout bkimage=\"file='Setting\\bk.png' corner='4,4,4,4'\">\n";
    int i = 0;
    // The 200-byte margin keeps room for the tail. Because a whole row is appended at a time, the
    // text ends within about one row of targetSize rather than exactly at it.
    while (text.size() + 200 < targetSize) {
        // i % 5 + 1 reuses five image pairs while names and tooltips stay unique. For example, i =
        // 7 gives opt_yanse7 with Setting\ys321.png and Setting\ys324.png.
        text += CUiString::Format(
                    "    <HorizontalLayout height=\"36\" padding=\"10,4,10,0\">\n"
                    "      <Option name=\"opt_yanse%d\" group=\"tab2\" width=\"52\" height=\"52\" "
                    "normalimage=\"Setting\\ys%d21.png\" selectedimage=\"Setting\\ys%d24.png\" tooltip=\"护眼颜色 %d\" />\n"
                    "      <Label name=\"txt_%d\" text=\"连续用眼 %d 分钟\" font=\"1\" textcolor=\"#FF5A5A5A\" />\n"
                    "    </HorizontalLayout>\n",
                    i, i % 5 + 1, i % 5 + 1, i, i, i)
                    .ToUtf8();
        ++i;
    }
    return text + "  </VerticalLayout>\n</Window>\n";
}

const std::vector<unsigned char>& Archive()
{
    // Built once per process. The 150 filler entries of 512 equal bytes are added before
    // Setting.xml.
    static const std::vector<unsigned char> bytes = [] {
        tvtest::ZipFixture zip;
        for (int i = 0; i < 150; ++i)
            zip.Add(CUiString::Format("Setting/image%03d.png", i).ToUtf8(), std::string(512, char(i)));
        zip.Add("Setting.xml", SkinText(30 * 1024));
        return zip.Build();
    }();
    return bytes;
}

void LoadSkinFile(benchmark::State& state)
{
    CSkinSource source;
    // The source reads from the static vector's bytes, which live until the process ends.
    source.SetSkinArchiveMemory(Archive().data(), Archive().size());
    for (auto _ : state) {
        // A fresh document on each pass, so every iteration loads and parses the file from
        // scratch.
        CMarkupDocument doc;
        if (!doc.LoadFromFile(source, u"Setting.xml") || !doc.GetRoot().IsValid()) {
            state.SkipWithError("skin file did not load");
            break;
        }
        // Reading an attribute of the root keeps the parse result in use.
        benchmark::DoNotOptimize(doc.GetRoot().GetAttributeValue(u"size"));
    }
    // SkinText runs once more here, outside the timed loop, only for its length. Throughput counts
    // the skin text, not the whole archive.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SkinText(30 * 1024).size()));
}
BENCHMARK(LoadSkinFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
