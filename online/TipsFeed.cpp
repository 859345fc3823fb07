/*
 * Picks the health page's tip from the downloaded table, falling back to the built-in list while
 * that table is empty, and downloads a fresh list on a detached thread; a download only affects
 * later picks.
 */
#include "online/TipsFeed.h"

#include "i18n/Translate.h"
#include "online/BuiltInTips.h"
#include "online/DetachedThread.h"
#include "online/Guid.h"
#include "online/HttpFetch.h"
#include "online/ServerConfig.h"
#include "online/Utf8.h"

#include <cstdlib>

std::u16string WrapTip(std::u16string_view tip) {
    std::u16string out;
    // A 30-unit tip gives k = 0 and 1: 28 units, CR LF, 2 units, CR LF; an empty tip still gives
    // one CR LF.
    for (size_t k = 0; k <= tip.size() / kTipLineUnits; ++k) {
        out += tip.substr(k * kTipLineUnits, kTipLineUnits);
        out += u"\r\n";
    }
    return out;
}

std::u16string ChooseTip(unsigned r) {
    std::u16string tip;
    if (!OnlineTips().Pick(r, tip)) tip = Utf8ToUtf16(i18n::Tr(kBuiltInTips[r % kBuiltInTipCount]));
    return tip;
}

std::u16string ShownTip(unsigned r) {
    const std::u16string tip = ChooseTip(r);
    // Lines of 28 units suit Chinese only.
    return i18n::SourceLanguage() ? WrapTip(tip) : tip;
}

std::u16string PickTip(uint32_t seed, const std::function<void(const std::u16string&)>& show) {
    // Reseeding on each call makes the drawn r depend only on the seed.
    std::srand(seed);
    const std::u16string text = ShownTip(static_cast<unsigned>(std::rand()));
    if (show) show(text);
    return text;
}

std::vector<std::u16string> SplitTips(std::u16string_view reply) {
    std::vector<std::u16string> tips;
    std::u16string piece;
    for (char16_t c : reply) {
        // Once kMaxTips tips are collected, the rest of the reply is ignored.
        if (tips.size() == size_t(TipsTable::kMaxTips)) break;
        if (c == u'\r') {
            // Two carriage returns in a row give an empty tip.
            tips.push_back(std::move(piece));
            piece.clear();
        } else if (c != u'\n') {
            piece += c;
        }
    }
    return tips;
}

void TipsFetchThread() {
    const std::string base = ContentBaseUrl();
    if (base.empty()) return;
    std::u16string text;
    long status = 0;
    // An error page is not a list of tips.
    if (FetchText(base + "/pc/tips?rd=" + NewGuidString(), text, &status) && status >= 200 && status < 300)
        OnlineTips().Replace(SplitTips(text));
    else
        OnlineTips().Clear();
}

void StartTipsFetch() {
    if (ContentBaseUrl().empty()) return;
    StartDetached(TipsFetchThread);
}
