/*
 * Holds the downloaded tips behind one mutex; Replace trims its argument outside the lock and only
 * swaps it in under the lock.
 */
#include "online/TipsTable.h"

void TipsTable::Replace(std::vector<std::u16string> tips) {
    if (tips.size() > size_t(kMaxTips)) tips.resize(kMaxTips);
    for (auto& tip : tips) {
        if (tip.size() <= kMaxTipUnits) continue;
        size_t cut = kMaxTipUnits;
        // A high surrogate as unit 254 would lose its partner, so the cut drops it and keeps 253
        // units.
        if (tip[cut - 1] >= 0xD800 && tip[cut - 1] <= 0xDBFF) --cut;
        tip.resize(cut);
    }
    std::lock_guard<std::mutex> g(mutex_);
    tips_.swap(tips);
}

void TipsTable::Clear() { Replace({}); }

int TipsTable::Count() const {
    std::lock_guard<std::mutex> g(mutex_);
    return static_cast<int>(tips_.size());
}

bool TipsTable::Pick(unsigned r, std::u16string& out) const {
    std::lock_guard<std::mutex> g(mutex_);
    if (tips_.empty()) return false;
    out = tips_[r % tips_.size()];
    return true;
}

TipsTable& OnlineTips() {
    static auto* table = new TipsTable;
    return *table;
}
