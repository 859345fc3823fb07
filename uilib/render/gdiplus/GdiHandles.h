#pragma once
// Private to uilib/render: owners of the GDI handles the GDI+ back-end reads
// font data through (a memory device context, a font selected into it).
#include <utility>

#include "uilib/render/gdiplus/GdiplusApi.h"

namespace UiLib {

// A memory device context compatible with the screen.
class CMemoryDc {
public:
    CMemoryDc() : m_dc(CreateCompatibleDC(nullptr)) {}
    ~CMemoryDc() {
        if (m_dc) DeleteDC(m_dc);
    }
    CMemoryDc(const CMemoryDc&) = delete;
    CMemoryDc& operator=(const CMemoryDc&) = delete;
    ::HDC Get() const { return m_dc; }

private:
    ::HDC m_dc;
};

// A GDI font.
class CGdiFont {
public:
    explicit CGdiFont(::HFONT font = nullptr) : m_font(font) {}
    ~CGdiFont() {
        if (m_font) DeleteObject(m_font);
    }
    CGdiFont(CGdiFont&& other) noexcept : m_font(other.m_font) { other.m_font = nullptr; }
    CGdiFont& operator=(CGdiFont&& other) noexcept {
        std::swap(m_font, other.m_font);
        return *this;
    }
    ::HFONT Get() const { return m_font; }

private:
    ::HFONT m_font;
};

// An object selected into a device context until the scope ends.
class CSelectScope {
public:
    CSelectScope(::HDC dc, HGDIOBJ object) : m_dc(dc), m_old(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~CSelectScope() {
        if (m_old) SelectObject(m_dc, m_old);
    }
    CSelectScope(const CSelectScope&) = delete;
    CSelectScope& operator=(const CSelectScope&) = delete;

private:
    ::HDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace UiLib
