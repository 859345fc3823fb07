#pragma once
// TImageInfo: one decoded skin image as the image cache keeps it.
#include <cstdint>

#include "uilib/base/UiString.h"
#include "uilib/render/BitmapHandle.h"

namespace UiLib {

struct TImageInfo {
    TImageInfo() = default;
    ~TImageInfo();
    TImageInfo(const TImageInfo&) = delete;
    TImageInfo& operator=(const TImageInfo&) = delete;

    // Premultiplied 32-bit pixels; owned by this record.
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    // True when a pixel has alpha below 255 or was cleared by the mask colour.
    bool hasAlpha = false;
    // The resource type the image was loaded with; empty for files.
    CUiString resourceType;
    // 0xAARRGGBB compared with converted pixels; 0 means no mask.
    uint32_t maskColor = 0;
};

}  // namespace UiLib
