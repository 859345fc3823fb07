#include "uilib/render/gdiplus/GdiplusFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "i18n/Translate.h"
#include "uilib/render/gdiplus/GdiplusSession.h"

namespace UiLib {

namespace {

// A translated interface shows Latin text: in a Latin face rather than in
// the Latin glyphs of the CJK face, which stays behind it for what it lacks.
// The system's face, else the Linux build's (which wine finds on the host).
constexpr const wchar_t* kLatinFaces[] = {L"Segoe UI", L"Tahoma", L"Liberation Sans"};

std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

// The faces asked for, in order: the Latin face of a translated interface,
// the skin's face, the CJK fallbacks, the system's sans-serif face (which
// GDI+ may not find under wine).
std::vector<std::wstring> FaceChain(const char16_t* faceName) {
    std::vector<std::wstring> names;
    if (!i18n::SourceLanguage())
        for (const wchar_t* latin : kLatinFaces) names.emplace_back(latin);
    if (faceName && *faceName) names.emplace_back(reinterpret_cast<const wchar_t*>(faceName));
    for (const char* face : kCjkFallbackFaces) names.push_back(Widen(face));
    WCHAR generic[LF_FACESIZE] = {};
    if (const Gdiplus::FontFamily* sans = Gdiplus::FontFamily::GenericSansSerif(); sans && sans->GetFamilyName(generic) == Gdiplus::Ok)
        names.emplace_back(generic);
    return names;
}

bool Installed(const std::wstring& name) {
    Gdiplus::FontFamily family(name.c_str());
    return family.GetLastStatus() == Gdiplus::Ok && family.IsAvailable();
}

// Where GDI draws the underline of the selected font; false for fonts
// without outline metrics.
bool UnderlineOf(::HDC dc, float& position, float& thickness) {
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    if (size == 0) return false;
    std::vector<unsigned char> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (GetOutlineTextMetricsW(dc, size, metrics) == 0) return false;
    // Negative below the baseline.
    position = static_cast<float>(-metrics->otmsUnderscorePosition);
    thickness = static_cast<float>(std::max(1, metrics->otmsUnderscoreSize));
    return true;
}

bool MakeFace(::HDC dc, const std::wstring& name, int size, bool bold, bool italic, TFontFace& face) {
    LOGFONTW lf = {};
    // A negative height is the character height: `size` pixels of em.
    lf.lfHeight = -std::max(1, size);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    face.name = name;
    face.gdi = CGdiFont(CreateFontIndirectW(&lf));
    if (!face.gdi.Get()) return false;
    const Gdiplus::FontFamily named(name.c_str());
    const INT style = (bold ? Gdiplus::FontStyleBold : 0) | (italic ? Gdiplus::FontStyleItalic : 0);
    face.font = std::make_unique<Gdiplus::Font>(&named, static_cast<Gdiplus::REAL>(std::max(1, size)), style,
                                                Gdiplus::UnitPixel);
    if (face.font->GetLastStatus() != Gdiplus::Ok || !face.font->IsAvailable()) {
        // A style the face does not have: made from the LOGFONT, GDI+ takes
        // GDI's simulation (a face without bold is drawn emboldened), at a
        // size GDI rounds.
        face.font = std::make_unique<Gdiplus::Font>(dc, &lf);
    }
    if (face.font->GetLastStatus() != Gdiplus::Ok || !face.font->IsAvailable()) return false;
    Gdiplus::FontFamily family;
    if (face.font->GetFamily(&family) != Gdiplus::Ok) return false;
    const INT drawnStyle = face.font->GetStyle();
    const float em = family.GetEmHeight(drawnStyle);
    if (em <= 0) return false;
    const float pixels = face.font->GetSize();
    face.ascent = pixels * family.GetCellAscent(drawnStyle) / em;
    face.descent = pixels * family.GetCellDescent(drawnStyle) / em;
    CSelectScope select(dc, face.gdi.Get());
    if (!UnderlineOf(dc, face.underlinePosition, face.underlineThickness)) {
        face.underlinePosition = std::max(1.0f, pixels / 10);
        face.underlineThickness = std::max(1.0f, std::round(pixels / 14));
    }
    return true;
}

}  // namespace

HFONT CreateFontHandle(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    if (!GdiplusReady()) return nullptr;
    CMemoryDc dc;
    if (!dc.Get()) return nullptr;
    auto handle = std::make_unique<TFontHandle>();
    handle->underline = underline;
    for (const std::wstring& name : FaceChain(faceName)) {
        bool known = false;
        for (const TFontFace& f : handle->faces) known = known || _wcsicmp(f.name.c_str(), name.c_str()) == 0;
        if (known || !Installed(name)) continue;
        TFontFace face;
        if (MakeFace(dc.Get(), name, size, bold, italic, face)) handle->faces.push_back(std::move(face));
    }
    // None of them installed: whatever GDI maps the skin's face to.
    TFontFace mapped;
    if (handle->faces.empty() && faceName && *faceName &&
        MakeFace(dc.Get(), reinterpret_cast<const wchar_t*>(faceName), size, bold, italic, mapped))
        handle->faces.push_back(std::move(mapped));
    if (handle->faces.empty()) return nullptr;
    return handle.release();
}

void DeleteFontHandle(HFONT font) { delete font; }

bool MeasureFontHandle(HFONT font, TFontMetrics& metrics) {
    if (!font || font->faces.empty()) return false;
    const TFontFace& face = font->faces.front();
    CMemoryDc dc;
    CSelectScope select(dc.Get(), face.gdi.Get());
    TEXTMETRICW tm = {};
    if (!dc.Get() || !GetTextMetricsW(dc.Get(), &tm)) return false;
    metrics.ascent = static_cast<int>(std::lround(face.ascent));
    metrics.descent = static_cast<int>(std::lround(face.descent));
    metrics.height = std::max(1, metrics.ascent + metrics.descent);
    metrics.aveCharWidth = tm.tmAveCharWidth;
    // As wide as a digit, and never narrower than the average.
    ::SIZE digit = {};
    GetTextExtentPoint32W(dc.Get(), L"0", 1, &digit);
    metrics.maxCharWidth = std::max(static_cast<int>(digit.cx), metrics.aveCharWidth);
    return true;
}

void PickFaces(const TFontHandle& font, const wchar_t* text, int length, std::vector<int>& faceOf) {
    faceOf.assign(static_cast<size_t>(std::max(0, length)), -1);
    if (length <= 0) return;
    CMemoryDc dc;
    std::vector<WORD> glyphs(static_cast<size_t>(length));
    for (size_t f = 0; f < font.faces.size() && dc.Get(); ++f) {
        CSelectScope select(dc.Get(), font.faces[f].gdi.Get());
        if (GetGlyphIndicesW(dc.Get(), text, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) continue;
        bool missing = false;
        for (int i = 0; i < length; ++i) {
            if (faceOf[static_cast<size_t>(i)] >= 0) continue;
            if (glyphs[static_cast<size_t>(i)] != 0xFFFF) faceOf[static_cast<size_t>(i)] = static_cast<int>(f);
            else missing = true;
        }
        if (!missing) break;
    }
    for (int& f : faceOf)
        if (f < 0) f = 0;
}

}  // namespace UiLib
