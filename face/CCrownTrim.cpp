// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CCrownTrim.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "face/CHeadFrame.h"

// The dome is read on the rows whose half-width is between these shares
// of the skull's widest row's; what the cut keeps above the dome's top by
// more than kMargin of its height goes.
static constexpr double kLeast = 0.6, kMost = 0.95, kMargin = 0.07;

int CCrownTrim::Trim(std::vector<uint8_t>& mask, int width, int height)
{
    const CHeadFrame::Head head = CHeadFrame::Find(mask, width, height, true);
    if (!head.Found())
        return 0;
    std::vector<int> span(size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = mask.data() + size_t(y) * size_t(width);
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (row[x]) {
                first = first < 0 ? x : first;
                last = x;
            }
        span[size_t(y)] = first < 0 ? 0 : last + 1 - first;
    }
    // The skull's widest row, in the upper half of the head (the first of
    // them: a profile's dome is flatter than the ellipse through its flanks
    // below it, and the first widest row reads the flanks nearest the top).
    int skull = head.crown;
    for (int y = head.crown; y <= head.crown + head.Height() / 2; ++y)
        if (span[size_t(y)] > span[size_t(skull)])
            skull = y;
    // Above it the head's outline is the upper half of an ellipse as wide
    // as that row: each row of the dome's flanks says how high it reaches
    // (its half-height b from y's width w: (skull - y) / b = sqrt(1 - (w /
    // widest)^2)), and the rows near the top, where a tuft would change the
    // width most, are not asked.
    const double widest = span[size_t(skull)];
    double sum = 0;
    int count = 0;
    for (int y = skull - 1; y >= head.crown; --y) {
        const double share = span[size_t(y)] / widest;
        if (share < kLeast)
            break;
        if (share > kMost)
            continue;
        sum += (skull - y) / std::sqrt(1 - share * share);
        ++count;
    }
    if (count < 3)
        return 0;
    const double dome = sum / count;
    const int top = int(std::floor(skull - dome * (1 + kMargin)));
    if (top <= head.crown)
        return 0;
    std::fill(mask.begin(), mask.begin() + std::ptrdiff_t(top) * width, uint8_t(0));
    return top;
}
