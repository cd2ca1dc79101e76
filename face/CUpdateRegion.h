// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An area of view pixels made of rectangles (right and bottom exclusive),
// as hints report what a drag may touch. Overlapping rectangles are fine.

#include <vector>

#include "image/CRect.h"

class CUpdateRegion {
public:
    // Empty rectangles are ignored.
    void Add(const CRect& rect);
    void Unite(const CUpdateRegion& other);
    // The same area moved by (dx, dy).
    CUpdateRegion Offset(int dx, int dy) const;

    bool IsEmpty() const { return m_rects.empty(); }
    bool Contains(int x, int y) const;
    // The smallest rectangle holding the area; empty for an empty region.
    CRect Bounds() const;
    const std::vector<CRect>& Rects() const { return m_rects; }

private:
    std::vector<CRect> m_rects;
};
