// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CAlphaRegion.h"

#include <algorithm>

void CAlphaRegion::AddRun(int left, int right, int top)
{
    // Right is exclusive, so a run with right <= left (for example left 5, right 5) is empty and
    // is neither stored nor merged into the bounds.
    const CRect run{left, top, right, top + 1};
    if (run.IsEmpty())
        return;
    m_runs.push_back(run);
    m_bounds.left = std::min(m_bounds.left, run.left);
    m_bounds.top = std::min(m_bounds.top, run.top);
    m_bounds.right = std::max(m_bounds.right, run.right);
    m_bounds.bottom = std::max(m_bounds.bottom, run.bottom);
}

bool CAlphaRegion::Contains(int x, int y) const
{
    // A linear scan over every run, with the right and bottom edges exclusive.
    return std::any_of(m_runs.begin(), m_runs.end(), [x, y](const CRect& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

std::vector<CRect> CAlphaRegion::SortedRuns() const
{
    std::vector<CRect> runs = m_runs;
    // stable_sort keeps runs with equal top and left in the order they were added.
    std::stable_sort(runs.begin(), runs.end(), [](const CRect& a, const CRect& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return runs;
}
