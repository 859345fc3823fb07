#pragma once
// What an image file may be before any of its pixels is decoded. The decoder
// sizes its buffers from the file's own header and runs its frame loop as
// long as the file goes on, so a few hundred hostile bytes could make it
// allocate gigabytes or spin for a minute. The header is read first and the
// file refused unless it is a format the skins use (PNG, GIF) within bounds
// far above anything a skin draws.
#include <cstddef>
#include <cstdint>

namespace UiLib {

enum class ImageFormat { Png, Gif };

constexpr int kMaxImageSide = 4096;
constexpr int kMaxImageFrames = 64;
// Over all frames of an animation: 64 MiB of decoded pixels at most.
constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096;
// An image file larger than this is not read at all.
constexpr size_t kMaxImageFileSize = 4 * 1024 * 1024;

struct TImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
    // 1 for PNG; every image descriptor of a GIF.
    int frames = 0;
};

// Fills `header` and returns true when `bytes` hold a PNG or GIF within the
// bounds above. A PNG's compressed pixel data is inflated once (into a small
// scratch buffer) to check that it does not expand beyond the image's size;
// a GIF is walked block by block without decoding.
bool ReadImageHeader(const unsigned char* bytes, size_t size, TImageHeader& header);

}  // namespace UiLib
