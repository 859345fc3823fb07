#pragma once
// The framework's rectangle, point and size records (left, top, right,
// bottom; right and bottom exclusive), shared with the platform layer.
#include "platform/Geometry.h"

namespace UiLib {

using RECT = platform::Rect;
using POINT = platform::Point;
using SIZE = platform::Size;

}  // namespace UiLib
