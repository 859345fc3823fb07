#pragma once
// Where a popup (menu, tooltip) goes beside the point or rectangle it
// belongs to, so that it stays whole on screen.
#include "uilib/base/UiTypes.h"

namespace UiLib {

// Which edge of the popup lines up with the anchor.
enum class PopupAlign { Left, Right };

// The rectangle of a popup of `size` beside `anchor`, inside `area`.
// Vertically it opens below the anchor, or above it when only that fits.
// Horizontally its left edge sits on anchor.left (Left) or its right edge on
// anchor.right (Right), flipped to the other side when only that fits.
// Where neither side fits it is shifted inside the area; a popup larger
// than the area keeps its top-left corner inside.
RECT PlacePopup(const SIZE& size, const RECT& anchor, const RECT& area, PopupAlign align);

}  // namespace UiLib
