/*
 * Decodes a GIF through DecodeAnimation and turns each RGBA frame into a TImageInfo bitmap,
 * keeping per-frame delays beside the frames in m_delays.
 */
#include "uilib/controls/GifImage.h"

#include "uilib/skin/ImageDecoder.h"
#include "uilib/skin/ImageLoader.h"
#include "uilib/skin/SkinSource.h"

namespace UiLib {

bool CGifImage::Load(const unsigned char* bytes, size_t size) {
    // Cleared first, so a failed load leaves no frames and a size of 0.
    m_frames.clear();
    m_delays.clear();
    m_width = m_height = 0;
    TDecodedImage image;
    if (!DecodeAnimation(bytes, size, image)) return false;
    for (int i = 0; i < image.frames; ++i) {
        std::unique_ptr<TImageInfo> frame = ImageFromRgba(image.Frame(i), image.width, image.height, 0);
        // One frame that fails to convert discards all frames already converted.
        if (!frame) {
            m_frames.clear();
            m_delays.clear();
            return false;
        }
        m_frames.push_back(std::move(frame));
        // The decoder gives milliseconds; the file's unit is a hundredth of a second.
        m_delays.push_back(image.delaysMs[size_t(i)] / 10);
    }
    m_width = image.width;
    m_height = image.height;
    return true;
}

bool CGifImage::LoadFile(CSkinSource& source, const char16_t* name) {
    std::vector<unsigned char> bytes;
    if (!name || !source.ReadImageBytes(name, bytes)) return false;
    return Load(bytes.data(), bytes.size());
}

const TImageInfo* CGifImage::GetFrame(int index) const {
    // Out-of-range indexes give null; GetDelay gives 0 for them.
    return index >= 0 && index < GetFrameCount() ? m_frames[size_t(index)].get() : nullptr;
}

int CGifImage::GetDelay(int index) const { return index >= 0 && index < GetFrameCount() ? m_delays[size_t(index)] : 0; }

}  // namespace UiLib
