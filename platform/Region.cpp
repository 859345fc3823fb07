/*
 * Builds window shapes as rectangle lists. Both builders make one-pixel-high runs for each
 * scanline and pass them to AddRow. AddRow stretches the previous band downward when the new row's
 * runs match it exactly, and otherwise starts a new band, so equal rows collapse into one
 * rectangle per run.
 */
#include "platform/Region.h"

#include <cmath>

namespace platform {

namespace {

// Appends one row's runs, growing the previous band instead when the row
// has the same runs as the band's last row.
void AddRow(std::vector<Rect>& out, size_t& bandStart, std::vector<Rect>& row) {
    size_t bandSize = out.size() - bandStart;
    // A merge needs the same number of runs, a band that ends exactly where the row starts, and,
    // checked below, equal left and right edges for every run.
    bool same = bandSize == row.size() && bandSize > 0 && out[bandStart].bottom == row.front().top;
    for (size_t i = 0; same && i < row.size(); ++i)
        same = out[bandStart + i].left == row[i].left && out[bandStart + i].right == row[i].right;
    if (same) {
        for (size_t i = 0; i < row.size(); ++i) out[bandStart + i].bottom = row[i].bottom;
    } else {
        // The new band starts at the first rectangle of the row being appended.
        bandStart = out.size();
        out.insert(out.end(), row.begin(), row.end());
    }
    row.clear();
}

}  // namespace

std::vector<Rect> RoundRectRegion(const Rect& rect, int ellipseW, int ellipseH) {
    std::vector<Rect> out;
    // The right column and bottom row are dropped, so {0,0,100,50} becomes {0,0,99,49}.
    Rect r{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    if (r.IsEmpty()) return out;
    int ew = std::min(std::max(ellipseW, 0), r.Width());
    int eh = std::min(std::max(ellipseH, 0), r.Height());
    // An ellipse under two pixels across cannot round anything, so the trimmed rectangle is
    // returned alone.
    if (ew < 2 || eh < 2) return {r};
    const double rx = ew / 2.0;
    const double ry = eh / 2.0;
    size_t bandStart = 0;
    std::vector<Rect> row;
    for (int y = r.top; y < r.bottom; ++y) {
        // Distance of the row's centre from the nearer corner ellipse's centre.
        double cy = y + 0.5;
        double dy = 0;
        if (cy < r.top + ry) dy = r.top + ry - cy;
        else if (cy > r.bottom - ry) dy = cy - (r.bottom - ry);
        int inset = 0;
        if (dy > 0) {
            double t = dy / ry;
            // Example with rx = ry = 5 on the top row: cy = top+0.5 and dy = 4.5, so t = 0.9;
            // sqrt(0.19) ≈ 0.436, and 5 − 2.18 rounds to an inset of 3 on each side.
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
        }
        // A row whose insets meet or cross has nothing inside the shape and is skipped.
        if (r.left + inset >= r.right - inset) continue;
        row.push_back({r.left + inset, y, r.right - inset, y + 1});
        AddRow(out, bandStart, row);
    }
    return out;
}

std::vector<Rect> AlphaRegion(const uint32_t* pixels, int width, int height, int strideBytes, uint32_t minAlpha) {
    std::vector<Rect> out;
    if (!pixels || width <= 0 || height <= 0) return out;
    size_t bandStart = 0;
    std::vector<Rect> row;
    for (int y = 0; y < height; ++y) {
        // Rows are addressed by the stride in bytes, which may be larger than width*4.
        const uint32_t* p = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                              static_cast<size_t>(y) * static_cast<size_t>(strideBytes));
        int x = 0;
        while (x < width) {
            while (x < width && (p[x] >> 24) < minAlpha) ++x;
            if (x == width) break;
            int start = x;
            while (x < width && (p[x] >> 24) >= minAlpha) ++x;
            // Each run is half-open: start is the first opaque pixel and x is one past the last.
            row.push_back({start, y, x, y + 1});
        }
        if (!row.empty()) AddRow(out, bandStart, row);
        else bandStart = out.size();
    }
    return out;
}

}  // namespace platform
