/*
 * Keeps a window manager's fonts as owned records in a vector, plus a separate default record.
 * Each platform font is created through CreateFontHandle when its record is added, and freed
 * through DeleteFontHandle on RemoveAll or destruction. Records start with zeroed metrics; GetFont
 * and FindFontInfo fill them in through Measure, so a height of 0 marks a record not measured yet.
 * FindFont needs all five values to match and returns the first hit, so a second identical record
 * added later is not the one it returns.
 */
#include "uilib/render/FontTable.h"

#include "uilib/render/FontHandle.h"

namespace UiLib {

namespace {

constexpr const char16_t* kDefaultFace = u"微软雅黑";
constexpr int kDefaultSize = 12;

// Zeroing the metrics makes Measure read them again for the new font. A null face is stored as an
// empty name, the same way FindFont compares a null face.
void FillRecord(TFontInfo& info, HFONT font, const char16_t* face, int size, bool bold, bool underline, bool italic) {
    info.font = font;
    info.faceName = face ? face : u"";
    info.size = size;
    info.bold = bold;
    info.underline = underline;
    info.italic = italic;
    info.metrics = {};
}

}  // namespace

CFontTable::CFontTable() { SetDefaultFont(kDefaultFace, kDefaultSize, false, false, false); }

CFontTable::~CFontTable() {
    RemoveAll();
    // The default record is outside m_fonts, so RemoveAll leaves it alone and it is freed here.
    if (m_default) DeleteFontHandle(m_default->font);
}

HFONT CFontTable::AddFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    HFONT font = CreateFontHandle(faceName, size, bold, underline, italic);
    if (!font) return nullptr;
    auto info = std::make_unique<TFontInfo>();
    // Measured when first asked for: each measurement makes Pango sort the
    // installed fonts for the face, and a skin declares fonts that the
    // windows shown at start never use.
    FillRecord(*info, font, faceName, size, bold, underline, italic);
    m_fonts.push_back(std::move(info));
    return font;
}

void CFontTable::SetDefaultFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    HFONT font = CreateFontHandle(faceName, size, bold, underline, italic);
    // When the new font cannot be made, the previous default stays as it was.
    if (!font) return;
    // The old handle is deleted only once the new one exists. The record itself is reused, so
    // pointers to it handed out earlier still point at the default.
    if (!m_default) m_default = std::make_unique<TFontInfo>();
    else DeleteFontHandle(m_default->font);
    FillRecord(*m_default, font, faceName, size, bold, underline, italic);
}

HFONT CFontTable::FindFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) const {
    for (const auto& f : m_fonts)
        if (f->faceName == (faceName ? faceName : u"") && f->size == size && f->bold == bold &&
            f->underline == underline && f->italic == italic)
            return f->font;
    return nullptr;
}

TFontInfo* CFontTable::GetFont(int index) {
    // Any index outside the list, including -1 from GetDefaultFont, gives the default record; with
    // 3 fonts, index 3 gives the default.
    TFontInfo* info = index >= 0 && index < GetCount() ? m_fonts[static_cast<size_t>(index)].get() : m_default.get();
    Measure(*info);
    return info;
}

TFontInfo* CFontTable::FindFontInfo(HFONT font) {
    for (auto& f : m_fonts)
        if (f->font == font) {
            Measure(*f);
            return f.get();
        }
    return nullptr;
}

TFontInfo* CFontTable::GetDefaultFont() { return GetFont(-1); }

void CFontTable::RemoveAll() {
    for (auto& f : m_fonts) DeleteFontHandle(f->font);
    m_fonts.clear();
}

void CFontTable::Measure(TFontInfo& info) {
    // Records without a handle stay unmeasured. A failed read also leaves the height at 0, so the
    // next call tries again.
    if (info.metrics.height != 0 || !info.font) return;
    TFontMetrics metrics;
    if (MeasureFontHandle(info.font, metrics)) info.metrics = metrics;
}

}  // namespace UiLib
