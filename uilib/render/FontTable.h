#pragma once
// CFontTable: the fonts of one window manager, in skin order, and its
// default font. The manager forwards AddFont, SetDefaultFont, FindFont,
// GetFont and GetFontInfo here (searching its parents itself).
#include <memory>
#include <vector>

#include "uilib/render/FontInfo.h"

namespace UiLib {

class CFontTable {
public:
    // Starts with the default font: the system sans face at 12 pixels.
    CFontTable();
    ~CFontTable();
    CFontTable(const CFontTable&) = delete;
    CFontTable& operator=(const CFontTable&) = delete;

    // Null when the font cannot be created.
    HFONT AddFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic);
    void SetDefaultFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic);
    // First record with exactly these values (face compared case-sensitively).
    HFONT FindFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) const;
    // The record at `index`, or the default font outside the list; measured
    // on first use.
    TFontInfo* GetFont(int index);
    // The record of `font` in this table, or null.
    TFontInfo* FindFontInfo(HFONT font);
    TFontInfo* GetDefaultFont();
    int GetCount() const { return static_cast<int>(m_fonts.size()); }
    void RemoveAll();

    // Fills `info.metrics` when its height is still 0.
    static void Measure(TFontInfo& info);

private:
    std::vector<std::unique_ptr<TFontInfo>> m_fonts;
    std::unique_ptr<TFontInfo> m_default;
};

}  // namespace UiLib
