// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CTexturePlacement.h"

#include <algorithm>

#include "model/CFaceDescription.h"

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

void CTexturePlacement::SideRange(int r, int j, float& from, float& to) const
{
    from = m_rows[size_t(r)].cells[j].sideU0;
    to = m_rows[size_t(r)].cells[j].sideU1;
}

void CTexturePlacement::Record(const CFaceDescription& description, float sideWidth)
{
    const int rows = description.RowCount();
    m_rows.assign(size_t(std::max(rows, 0)), Row {});
    for (int r = 0; r < rows; ++r) {
        Row& out = m_rows[size_t(r)];
        out.top = -1e30f;
        out.bottom = 1e30f;
        out.frontLeft = 1e30f;
        out.frontRight = -1e30f;
        for (int j = 0; j < kCells; ++j) {
            const CFaceTriangle* first = nullptr;
            const CFaceTriangle* second = nullptr;
            Cell& cell = out.cells[j];
            if (!description.GetQuad(j, r, first, second) || !first || !second)
                continue;
            cell = { 2, -1, 2, -1 };
            for (const CFaceTriangle* tri : { first, second })
                for (const CVertex& c : tri->corners) {
                    cell.frontU0 = std::min(cell.frontU0, c.u), cell.frontU1 = std::max(cell.frontU1, c.u);
                    cell.sideU0 = std::min(cell.sideU0, c.f[1]), cell.sideU1 = std::max(cell.sideU1, c.f[1]);
                    out.top = std::max(out.top, c.y);
                    out.bottom = std::min(out.bottom, c.y);
                    if (j >= kFrontFirst && j < kFrontEnd)
                        out.frontLeft = std::min(out.frontLeft, c.x), out.frontRight = std::max(out.frontRight, c.x);
                }
        }
        SpreadBack(out, sideWidth > 0 ? 2.0f / sideWidth : 0);
    }
}

// Toward the back of the head the side photo sees the surface edge-on: the
// projection of a back cell is a sliver of a column or two at the
// silhouette's edge, which painted every back row as one smeared colour
// (a mole became a dash). Along each back quadrant the photo range moves
// from the projection at the side column to an even share of the visible
// span at the back column, weighted by the square of the distance from the
// side, and stops two pixels inside the silhouette's edge.
void CTexturePlacement::SpreadBack(Row& row, float margin)
{
    float mapped[17];
    // Right half: columns 48 .. 64, side photo u growing toward the back.
    {
        float proj[17];
        for (int c = 0; c < 16; ++c)
            proj[c] = row.cells[48 + c].sideU0;
        proj[16] = row.cells[63].sideU1;
        const float back = std::max(proj[0], proj[16] - margin);
        for (int c = 0; c <= 16; ++c) {
            const float f = float(c) / 16;
            mapped[c] = (1 - f * f) * std::min(proj[c], back) + f * f * (proj[0] + (back - proj[0]) * f);
        }
        for (int c = 0; c < 16; ++c) {
            row.cells[48 + c].sideU0 = mapped[c];
            row.cells[48 + c].sideU1 = mapped[c + 1];
        }
    }
    // Left half: columns 16 .. 0, the same toward column 0.
    {
        float proj[17];
        proj[0] = row.cells[15].sideU0;
        for (int c = 1; c <= 16; ++c)
            proj[c] = row.cells[16 - c].sideU1;
        const float back = std::max(proj[0], proj[16] - margin);
        for (int c = 0; c <= 16; ++c) {
            const float f = float(c) / 16;
            mapped[c] = (1 - f * f) * std::min(proj[c], back) + f * f * (proj[0] + (back - proj[0]) * f);
        }
        for (int c = 0; c < 16; ++c) {
            row.cells[15 - c].sideU0 = mapped[c];
            row.cells[15 - c].sideU1 = mapped[c + 1];
        }
    }
}

bool CTexturePlacement::Place(CVertex& corner, const CVertex& photo) const
{
    if (m_rows.empty())
        return false;
    const int rows = int(m_rows.size());
    int r = 0;
    while (r + 1 < rows && corner.y < m_rows[size_t(r)].bottom)
        ++r;
    const Row& row = m_rows[size_t(r)];
    const float b = row.top > row.bottom ? Clamp01((row.top - corner.y) / (row.top - row.bottom)) : 0;

    const bool front = corner.z >= 0 && corner.x >= row.frontLeft && corner.x <= row.frontRight;
    const float want = front ? photo.u : photo.f[1];
    int from = kFrontFirst, to = kFrontEnd;   // cells [from, to)
    if (!front && corner.x < 0)
        from = 0, to = kFrontFirst;
    else if (!front)
        from = kFrontEnd, to = kCells;
    // The cell whose painted range holds the corner, else the nearest.
    int best = from;
    float bestMiss = 1e30f, a = 0;
    for (int j = from; j < to; ++j) {
        const Cell& c = row.cells[j];
        const float lo = front ? c.frontU0 : c.sideU0, hi = front ? c.frontU1 : c.sideU1;
        const float miss = want < lo ? lo - want : want > hi ? want - hi : 0;
        if (miss < bestMiss) {
            bestMiss = miss;
            best = j;
            a = hi > lo ? Clamp01((want - lo) / (hi - lo)) : 0;
        }
    }
    // The side photo runs the other way round the image-left half.
    if (!front && best <= 32)
        a = 1 - a;
    // The middle of the texel painted nearest a (at 0, 1/4, 2/4, 3/4 of
    // the cell in a 256-texel texture).
    corner.u = (float(best) + a + 0.125f) / kCells;
    corner.v = 1 - (float(r) + b) / float(rows);
    return true;
}
