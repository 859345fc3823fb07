#pragma once
// Decodes skin images into R,G,B,A bytes, only after their header has passed
// the bounds of ImageHeader.h. Knows nothing of bitmaps or Cairo, so that the
// fuzz target can run it as the program does.
#include <cstddef>
#include <memory>
#include <vector>

#include "uilib/skin/ImageHeader.h"

namespace UiLib {

struct TDecodedImage {
    struct PixelsDeleter {
        void operator()(unsigned char* pixels) const;
    };
    // `frames` frames of width x height R,G,B,A pixels, one after another.
    std::unique_ptr<unsigned char, PixelsDeleter> rgba;
    int width = 0;
    int height = 0;
    int frames = 0;
    // Per frame, in milliseconds; empty for a still image.
    std::vector<int> delaysMs;

    const unsigned char* Frame(int index) const { return rgba.get() + size_t(width) * size_t(height) * 4 * size_t(index); }
};

// A PNG, or the first frame of a GIF; false (and `image` empty) otherwise.
bool DecodeStillImage(const unsigned char* bytes, size_t size, TDecodedImage& image);
// Every frame of a GIF with its delay; false for anything else.
bool DecodeAnimation(const unsigned char* bytes, size_t size, TDecodedImage& image);

}  // namespace UiLib
