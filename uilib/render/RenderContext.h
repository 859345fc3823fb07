#pragma once
// CRenderContext: the render engine's device context, a drawing target over
// 32-bit premultiplied pixels (B,G,R,A bytes, 0xAARRGGBB words). It either
// borrows memory (a window's back buffer) or owns it (off-screen images).
// The back-end's objects behind it are its Impl (RenderContext.cpp has the
// members that touch none of them).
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
    void Flush() const;
    // Call after changing the pixels directly.
    void MarkDirty();

    struct Impl;
    Impl* GetImpl() const { return m_impl.get(); }

private:
    // Defined by the back-end, where Impl is complete.
    struct ImplDeleter {
        void operator()(Impl* impl) const;
    };
    // The back-end's part of the constructors.
    void Init();

    std::unique_ptr<uint32_t[]> m_owned;
    uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::unique_ptr<Impl, ImplDeleter> m_impl;
};

using HDC = CRenderContext*;

}  // namespace UiLib
