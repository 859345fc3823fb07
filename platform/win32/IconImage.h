#pragma once
// Notification-area pictures (straight ARGB, TrayTypes.h) as Windows icons:
// a 32-bit colour bitmap with its alpha, which the shell blends, scaled by
// the shell to the size it shows.
#include "platform/win32/GdiHandles.h"

#include <vector>

#include "platform/TrayTypes.h"

namespace platform::win32 {

// The picture whose width is nearest `side` (the larger one of two as near),
// null when there is none.
const TrayIconImage* NearestImage(const std::vector<TrayIconImage>& images, int side);

// The icon of one picture; empty when the picture is malformed or GDI
// refuses.
OwnedIcon IconFromImage(const TrayIconImage& image);

}  // namespace platform::win32
