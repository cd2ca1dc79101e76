// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A monochrome cursor picture: which pixels are drawn black (the rest lets
// the screen show through) and the hot spot. Platform code turns it into a
// cursor of the window system.

#include <cstdint>
#include <vector>

struct CCursorShape {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    // width * height bytes, top row first: 1 for a black pixel.
    std::vector<uint8_t> black;

    bool IsBlack(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && black[size_t(y) * size_t(width) + size_t(x)] != 0;
    }
    bool operator==(const CCursorShape&) const = default;
};
