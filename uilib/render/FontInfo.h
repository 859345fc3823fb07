#pragma once
// TFontInfo: one font of a window manager's font list.
#include "uilib/base/UiString.h"

namespace UiLib {

// The platform font behind a TFontInfo; owned by the font table.
struct TFontHandle;
using HFONT = TFontHandle*;

struct TFontMetrics {
    int height = 0;  // 0: not measured yet
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

struct TFontInfo {
    HFONT font = nullptr;
    CUiString faceName;
    // Character height in pixels (the em size, without internal leading).
    int size = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TFontMetrics metrics;
};

}  // namespace UiLib
