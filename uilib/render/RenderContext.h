#pragma once
// CRenderContext: the render engine's device context, a drawing target over
// 32-bit premultiplied pixels (Cairo ARGB32 layout: B,G,R,A bytes). It either
// borrows memory (a window's back buffer) or owns it (off-screen images).
#include <cstdint>
#include <memory>

namespace UiLib {

class CRenderContext {
public:
    // Draws into memory owned by someone else; strideBytes per row.
    CRenderContext(uint32_t* pixels, int width, int height, int strideBytes);
    // Owns a zero-filled (transparent) buffer.
    CRenderContext(int width, int height);
    ~CRenderContext();
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    bool Ok() const;
    uint32_t* GetPixels() const { return m_pixels; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_stride; }
    // Row width in pixels, as the layered-window passes take it.
    int GetRowPixels() const { return m_stride / 4; }
    uint32_t GetPixel(int x, int y) const;
    // Drawing goes through the engine's surface; call before reading or
    // changing the pixels directly.
    void Flush();
    // Call after changing the pixels directly.
    void MarkDirty();

    struct Impl;
    Impl* GetImpl() const { return m_impl.get(); }

private:
    void Init();

    std::unique_ptr<uint32_t[]> m_owned;
    uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::unique_ptr<Impl> m_impl;
};

using HDC = CRenderContext*;

}  // namespace UiLib
