/*
 * Overlays a later record on this one: each part the later record sets replaces this one's, and
 * the timer restart stays requested once either asks for it.
 */
#include "app/Presentation.h"

void Presentation::Merge(const Presentation& later) {
    if (later.mode) mode = later.mode;
    if (later.buttons) buttons = later.buttons;
    if (later.strengthBadge) strengthBadge = later.strengthBadge;
    if (later.slider) slider = later.slider;
    if (later.colours) colours = later.colours;
    if (later.toolWindowShown) toolWindowShown = later.toolWindowShown;
    restartModeTextTimer = restartModeTextTimer || later.restartModeTextTimer;
}
