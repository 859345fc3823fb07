#pragma once
// CGifImage: the frames of an animated GIF as bitmaps, with each frame's
// delay in hundredths of a second as the file states it.
#include <memory>
#include <vector>

#include "uilib/render/ImageInfo.h"

namespace UiLib {

class CSkinSource;

class CGifImage {
public:
    // Decodes every frame; false (and no frames) for bytes that are not a
    // GIF or cannot be decoded.
    bool Load(const unsigned char* bytes, size_t size);
    // Reads the file from `source` the way skin images are read, then
    // decodes it.
    bool LoadFile(CSkinSource& source, const char16_t* name);

    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const TImageInfo* GetFrame(int index) const;
    // Hundredths of a second; 0 when the file gives none.
    int GetDelay(int index) const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    std::vector<std::unique_ptr<TImageInfo>> m_frames;
    std::vector<int> m_delays;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace UiLib
