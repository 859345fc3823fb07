#pragma once
// Private to uilib/render: what an HBITMAP is on GDI+, pixels of its own
// (GDI+'s 32bppPARGB layout); each piece drawn gets a GDI+ bitmap over its
// part of them.
#include <cstdint>
#include <memory>

#include "uilib/render/BitmapHandle.h"

namespace UiLib {

struct TBitmapHandle {
    std::unique_ptr<uint32_t[]> pixels;
    int width = 0;
    int height = 0;
};

}  // namespace UiLib
