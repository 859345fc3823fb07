#pragma once
// The tips of the last download: at most 255 of at most 254 UTF-16 units
// each. The download thread replaces the whole list while the user interface
// picks from it, so every access takes the lock.
#include <mutex>
#include <string>
#include <vector>

class TipsTable {
public:
    static constexpr int kMaxTips = 255;
    static constexpr size_t kMaxTipUnits = 254;

    // Keeps the first kMaxTips tips, each cut to kMaxTipUnits units (one
    // less when the cut would split a surrogate pair).
    void Replace(std::vector<std::u16string> tips);
    void Clear();
    int Count() const;
    // Tip number r modulo Count(); false when the table is empty.
    bool Pick(unsigned r, std::u16string& out) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> tips_;
};

// The process-wide table (never destroyed, so a download finishing during
// exit still finds it).
TipsTable& OnlineTips();
