#pragma once
// What a notification-area icon is made of, whatever shows it: the icon at
// several sizes and the items of its menu.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TrayIconImage {
    int width = 0;
    int height = 0;
    // Straight (not premultiplied) ARGB, one 32-bit value per pixel, row by row.
    std::vector<uint32_t> argb;
};

struct TrayMenuItem {
    int id = 0;
    std::string label;  // UTF-8
};

}  // namespace platform
