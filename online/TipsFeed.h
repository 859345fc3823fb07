#pragma once
// The eye-care tip of the health page: each click on the health tab shows a
// random tip (built-in until a download brought one) and then downloads the
// current list from the content server for the next click.
#include "online/TipsTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kTipLineUnits = 28;

// Lines of kTipLineUnits units, each followed by CR LF, for k = 0 up to and
// including length / kTipLineUnits: a tip of exactly 56 units ends with an
// empty line.
std::u16string WrapTip(std::u16string_view tip);
// Tip number r: of the online table when it holds any, else built-in r % 18
// in the interface language.
std::u16string ChooseTip(unsigned r);
// ChooseTip(r) as the health page shows it: a Chinese tip in lines of
// kTipLineUnits (WrapTip); a translated one as it is, for the text control
// to wrap between words.
std::u16string ShownTip(unsigned r);
// Seeds the C generator with `seed` (the millisecond tick), draws r, hands
// ShownTip(r) to `show` (the health page's text control) and returns it.
std::u16string PickTip(uint32_t seed, const std::function<void(const std::u16string&)>& show);

// One tip per carriage return; text after the last one is not a tip; line
// feeds are dropped. Stops after TipsTable::kMaxTips tips.
std::vector<std::u16string> SplitTips(std::u16string_view reply);
// Thread body: downloads the list and replaces the online table with it; a
// failed or empty download, or an error page, leaves the table empty.
void TipsFetchThread();
// TipsFetchThread on its own thread; nothing when TAVOLEN_CONTENT_URL is set
// to an empty text.
void StartTipsFetch();
