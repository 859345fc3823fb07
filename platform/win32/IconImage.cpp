#include "platform/win32/IconImage.h"

#include <cstdlib>
#include <cstring>

namespace platform::win32 {

const TrayIconImage* NearestImage(const std::vector<TrayIconImage>& images, int side) {
    const TrayIconImage* best = nullptr;
    for (const TrayIconImage& i : images) {
        if (i.width <= 0 || i.height <= 0 || i.argb.size() != static_cast<size_t>(i.width) * i.height) continue;
        const int d = std::abs(i.width - side);
        const int bestD = best ? std::abs(best->width - side) : 0;
        // Scaling down loses less than scaling up.
        if (!best || d < bestD || (d == bestD && i.width > best->width)) best = &i;
    }
    return best;
}

OwnedIcon IconFromImage(const TrayIconImage& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.argb.size() != static_cast<size_t>(w) * h) return OwnedIcon();
    void* bits = nullptr;
    OwnedBitmap colour = MakeDibSection(w, h, &bits);
    if (!bits) return OwnedIcon();
    // Icons take straight alpha: the pixels go over as they are (0xAARRGGBB
    // is B,G,R,A in memory).
    std::memcpy(bits, image.argb.data(), image.argb.size() * sizeof(uint32_t));
    // The mask counts only where the colour has no alpha; all zero, it
    // leaves the alpha in charge. Its rows are padded to 16 bits.
    std::vector<unsigned char> zeros(static_cast<size_t>((w + 15) / 16) * 2 * h, 0);
    OwnedBitmap mask(CreateBitmap(w, h, 1, 1, zeros.data()));
    if (!mask) return OwnedIcon();
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.get();
    info.hbmColor = colour.get();
    // The icon keeps copies: both bitmaps go with their owners.
    return OwnedIcon(CreateIconIndirect(&info));
}

}  // namespace platform::win32
