#pragma once
// Private to uilib/render: the one bitmap primitive each back-end gives the
// neutral image code (specs, nine-grids, tiling in RenderUI.cpp).
#include <cstdint>

#include "uilib/base/UiTypes.h"
#include "uilib/render/BitmapHandle.h"
#include "uilib/render/RenderContext.h"

namespace UiLib {

// `src` of the bitmap stretched onto `dst`. Sampling is confined to `src`,
// so a stretched piece never bleeds its neighbours in; pieces of the same
// size are copied pixel for pixel. `copy` replaces the pixels under `dst`
// instead of blending over them; `fade` scales the bitmap's alpha.
void DrawBitmapPiece(HDC hdc, HBITMAP bitmap, const RECT& dst, const RECT& src, bool copy, uint8_t fade);

}  // namespace UiLib
