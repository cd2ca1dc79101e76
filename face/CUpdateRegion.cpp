// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CUpdateRegion.h"

#include <algorithm>

void CUpdateRegion::Add(const CRect& rect)
{
    if (!rect.IsEmpty())
        m_rects.push_back(rect);
}

// Appends the other region's rectangles as they are, without merging, so overlaps and duplicates
// remain; Contains and Bounds give the same answer either way.
void CUpdateRegion::Unite(const CUpdateRegion& other)
{
    m_rects.insert(m_rects.end(), other.m_rects.begin(), other.m_rects.end());
}

CUpdateRegion CUpdateRegion::Offset(int dx, int dy) const
{
    CUpdateRegion moved;
    moved.m_rects.reserve(m_rects.size());
    for (const CRect& r : m_rects)
        moved.m_rects.push_back({ r.left + dx, r.top + dy, r.right + dx, r.bottom + dy });
    return moved;
}

// Right and bottom are exclusive: the rectangle {0, 0, 2, 2} holds (1, 1) but not (2, 1).
bool CUpdateRegion::Contains(int x, int y) const
{
    return std::any_of(m_rects.begin(), m_rects.end(),
                       [&](const CRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

CRect CUpdateRegion::Bounds() const
{
    if (m_rects.empty())
        return {};
    // Starting from the first rectangle rather than an empty one keeps the origin out: a single
    // {5, 5, 8, 8} bounds to itself, not {0, 0, 8, 8}.
    CRect b = m_rects.front();
    for (const CRect& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}
