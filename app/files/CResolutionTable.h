// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output sizes the picture and video save dialogs offer, smallest
// first, and which one a stored size preselects.

#include <string>

class CResolutionTable {
public:
    struct Entry {
        int width;
        int height;
    };

    static int Count();
    static Entry At(int index);
    // "320 x 240"
    static std::string Text(int index);
    // The entry of exactly this size; otherwise the nearest one (the least
    // sum of the differences of the sides), so a stored 1024 x 768 offers
    // 800 x 600 rather than the smallest size.
    static int IndexFor(int width, int height);
};
