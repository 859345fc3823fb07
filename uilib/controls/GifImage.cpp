#include "uilib/controls/GifImage.h"

#include <stb_image.h>

#include <climits>
#include <cstdlib>

#include "uilib/skin/ImageLoader.h"
#include "uilib/skin/SkinSource.h"

namespace UiLib {

namespace {

// Decoded frames above this many bytes are refused: a small file must not
// make the UI thread hold gigabytes.
constexpr size_t kMaxDecodedBytes = size_t(256) * 1024 * 1024;

}  // namespace

bool CGifImage::Load(const unsigned char* bytes, size_t size) {
    m_frames.clear();
    m_delays.clear();
    m_width = m_height = 0;
    if (!bytes || size < 6 || size > size_t(INT_MAX)) return false;
    int* delaysMs = nullptr;
    int w = 0, h = 0, frames = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_gif_from_memory(bytes, static_cast<int>(size), &delaysMs, &w, &h, &frames, &channels, 4);
    if (!pixels || w <= 0 || h <= 0 || frames <= 0 ||
        size_t(w) * size_t(h) * 4 * size_t(frames) > kMaxDecodedBytes) {
        stbi_image_free(pixels);
        free(delaysMs);
        return false;
    }
    const size_t frameBytes = size_t(w) * size_t(h) * 4;
    for (int i = 0; i < frames; ++i) {
        std::unique_ptr<TImageInfo> frame = ImageFromRgba(pixels + frameBytes * size_t(i), w, h, 0);
        if (!frame) break;
        m_frames.push_back(std::move(frame));
        // stb gives milliseconds; the file's unit is a hundredth of a second.
        m_delays.push_back(delaysMs ? delaysMs[i] / 10 : 0);
    }
    stbi_image_free(pixels);
    free(delaysMs);
    if (m_frames.size() != size_t(frames)) {
        m_frames.clear();
        m_delays.clear();
        return false;
    }
    m_width = w;
    m_height = h;
    return true;
}

bool CGifImage::LoadFile(const char16_t* name) {
    std::vector<unsigned char> bytes;
    if (!name || !CSkinSource::Instance().ReadImageBytes(name, bytes)) return false;
    return Load(bytes.data(), bytes.size());
}

const TImageInfo* CGifImage::GetFrame(int index) const {
    return index >= 0 && index < GetFrameCount() ? m_frames[size_t(index)].get() : nullptr;
}

int CGifImage::GetDelay(int index) const { return index >= 0 && index < GetFrameCount() ? m_delays[size_t(index)] : 0; }

}  // namespace UiLib
