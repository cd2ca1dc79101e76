// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window region built from an image's alpha: the pixels whose alpha
// exceeds a threshold, as runs of one row each (top-down coordinates, right
// and bottom exclusive). Runs are kept in the order they were found: memory
// row 0 (the bottom row of the picture) first, left to right within a row.

#include <vector>

#include "image/CRect.h"

class CAlphaRegion {
public:
    CAlphaRegion() = default;
    CAlphaRegion(int width, int height)
        : m_bounds{0, 0, width, height + 1}
    {
    }

    void AddRun(int left, int right, int top);

    const std::vector<CRect>& Runs() const { return m_runs; }
    bool IsEmpty() const { return m_runs.empty(); }
    bool Contains(int x, int y) const;
    // Starts as the image's rectangle (one row taller) and only grows.
    const CRect& Bounds() const { return m_bounds; }
    // Runs sorted top to bottom, then left to right: the order most region
    // types want them in.
    std::vector<CRect> SortedRuns() const;

private:
    std::vector<CRect> m_runs;
    CRect m_bounds;
};
