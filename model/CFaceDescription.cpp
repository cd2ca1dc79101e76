// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CFaceDescription.h"

#include <algorithm>
#include <cfloat>

#include "base/CProgressSink.h"
#include "math/RsqrtTable.h"

namespace {

// An absolute tolerance applied to each coordinate on its own, not to a distance.
constexpr double kTolerance = 1e-11;

// Inclusive on both ends, so Near(2.0, 2.0 + 1e-11) holds; the test is symmetric in a and b.
bool Near(double a, double b)
{
    return a - kTolerance <= b && b <= a + kTolerance;
}

// Compares x, y and z only; texture coordinates and the side-view height play no part.
bool SamePosition(const CVertex& a, const CVertex& b)
{
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

// The side-view height -1 marks the rim corners of a face or ear part.
bool OnRim(const CVertex& v)
{
    return Near(v.sideY, -1.0);
}

// Walks rows, then triangles, then their three corners, in stored order; with non-const rows the
// visitor may edit corners in place, as MergeEar does.
template <class Rows, class Visit>
void ForEachCorner(Rows& rows, Visit visit)
{
    for (auto& row : rows)
        for (auto& triangle : row)
            for (auto& corner : triangle.corners)
                visit(corner);
}

// Starts inverted so the first corner sets both ends; a part with no corners leaves min above max,
// and the widened box then admits no candidate.
struct Box {
    double minX = DBL_MAX, maxX = -DBL_MAX;
    double minY = DBL_MAX, maxY = -DBL_MAX;
};

} // namespace

// Storage is created on first use, and a row at or past the end adds exactly one new row: row 9 on
// a three-row description lands in new row 3.
void CFaceDescription::AddFaceTriangle(int row, int tag, const CVertex& c1, const CVertex& c2, const CVertex& c3)
{
    if (row < 0)
        return;
    if (!m_rows)
        m_rows = std::make_unique<std::vector<Row>>();
    if (row >= RowCount()) {
        m_rows->emplace_back();
        row = RowCount() - 1;
    }
    (*m_rows)[size_t(row)].emplace_back(tag, c1, c2, c3);
}

const CFaceDescription::Row* CFaceDescription::GetRow(int row) const
{
    return row >= 0 && row < RowCount() ? &(*m_rows)[size_t(row)] : nullptr;
}

CFaceDescription::Row* CFaceDescription::GetRow(int row)
{
    return row >= 0 && row < RowCount() ? &(*m_rows)[size_t(row)] : nullptr;
}

// Column c names triangles 2c and 2c + 1 of the row; either may come back null. False only when no
// row storage exists, true even for an out-of-range row.
bool CFaceDescription::GetQuad(int column, int row, const CFaceTriangle*& first, const CFaceTriangle*& second) const
{
    first = second = nullptr;
    if (!m_rows)
        return false;
    const Row* r = GetRow(row);
    if (r && column >= 0) {
        const size_t i = 2 * size_t(column);
        if (i < r->size())
            first = &(*r)[i];
        if (i + 1 < r->size())
            second = &(*r)[i + 1];
    }
    return true;
}

// Keeps the storage, so the description stays non-null with zero rows.
void CFaceDescription::ClearRows()
{
    if (m_rows)
        m_rows->clear();
}

// With 10 rows the progress reads 65, 68, ..., 92. Corners at the same position become one vertex
// inside AddTriangle, which keeps the first corner's texture coordinates.
bool CFaceDescription::BuildMesh(C3DObject& target, CProgressSink* progress) const
{
    if (!m_rows)
        return false;
    const int rows = RowCount();
    for (int i = 0; i < rows; ++i) {
        if (progress)
            progress->SetPos(65 + (30 * i) / rows);
        for (const CFaceTriangle& t : (*m_rows)[size_t(i)]) {
            float c[3][5];
            for (int k = 0; k < 3; ++k) {
                const CVertex& v = t.corners[k];
                c[k][0] = v.x;
                c[k][1] = v.y;
                c[k][2] = v.z;
                c[k][3] = v.u;
                c[k][4] = v.v;
            }
            target.AddTriangle(c[0], c[1], c[2]);
        }
    }
    return true;
}

// Moves every corner of the part at p onto the nearest of the candidates
// (the largest approximate 1/|v - p|, the first of equals winning).
static void SnapToNearest(const CVertex& p, const std::vector<const CVertex*>& candidates, CFaceDescription& part)
{
    const uint32_t* table = RsqrtTable::Entries();
    // A candidate is taken only with closeness above 0, so with no candidates nearest stays null.
    float best = 0;
    const CVertex* nearest = nullptr;
    for (const CVertex* v : candidates) {
        const float dx = v->x - p.x, dy = v->y - p.y, dz = v->z - p.z;
        const float closeness = RsqrtTable::Approx(dx * dx + dy * dy + dz * dz, table);
        if (closeness > best) {
            best = closeness;
            nearest = v;
        }
    }
    if (!nearest)
        return;
    const CVertex target = *nearest;
    for (int r = 0; r < part.RowCount(); ++r)
        for (CFaceTriangle& t : *part.GetRow(r))
            for (CVertex& corner : t.corners)
                if (SamePosition(p, corner)) {
                    corner.x = target.x;
                    corner.y = target.y;
                    corner.z = target.z;
                }
}

// The corners of the middle half of the rows, floor(R / 4) up to but
// excluding floor(3R / 4), that pass the filter.
template <class Filter>
static std::vector<const CVertex*> MiddleCorners(const CFaceDescription& d, Filter keep)
{
    std::vector<const CVertex*> corners;
    const int rows = d.RowCount();
    // With 10 rows this is rows 2 to 6. The pointers stay valid because nothing is appended to
    // this description until AppendPart runs after all snapping.
    const int from = int(0.25 * rows), to = int(0.75 * rows);
    for (int r = from; r < to; ++r)
        for (const CFaceTriangle& t : *d.GetRow(r))
            for (const CVertex& corner : t.corners)
                if (keep(corner))
                    corners.push_back(&corner);
    return corners;
}

static void AppendPart(CFaceDescription& d, const CFaceDescription& part, int row)
{
    // Copied first: the part may be this description itself.
    std::vector<CFaceTriangle> triangles;
    // Flattens every part row, so the whole part lands in one host row, each triangle retagged as
    // merged.
    for (int r = 0; r < part.RowCount(); ++r)
        triangles.insert(triangles.end(), part.GetRow(r)->begin(), part.GetRow(r)->end());
    for (const CFaceTriangle& t : triangles)
        d.AddFaceTriangle(row, CFaceTriangle::kMergedTag, t.corners[0], t.corners[1], t.corners[2]);
}

void CFaceDescription::MergeFace(CFaceDescription& part)
{
    const int rows = RowCount();
    // Fewer than two host rows gives no middle band to snap to; merging into itself is refused.
    if (rows < 2 || &part == this)
        return;
    std::vector<Row> empty;
    // A part that never got row storage reads as empty and merges nothing.
    std::vector<Row>& partRows = part.m_rows ? *part.m_rows : empty;

    Box box;
    double minZ = DBL_MAX, maxZ = -DBL_MAX;
    ForEachCorner(partRows, [&](const CVertex& v) {
        box.minX = std::min(box.minX, double(v.x));
        box.maxX = std::max(box.maxX, double(v.x));
        box.minY = std::min(box.minY, double(v.y));
        box.maxY = std::max(box.maxY, double(v.y));
        minZ = std::min(minZ, double(v.z));
        maxZ = std::max(maxZ, double(v.z));
    });

    // Per part row, its last corners on the top, bottom, right and left
    // edges of the box; (0, 0, 0) for an edge the row does not touch.
    std::vector<CVertex> snap;
    for (const Row& row : partRows) {
        CVertex edges[4];
        for (const CFaceTriangle& t : row)
            for (const CVertex& c : t.corners) {
                if (Near(c.y, box.maxY))
                    edges[0] = c;
                if (Near(c.y, box.minY))
                    edges[1] = c;
                if (Near(c.x, box.maxX))
                    edges[2] = c;
                if (Near(c.x, box.minX))
                    edges[3] = c;
            }
        // Four entries per row, including untouched edges, so every row's extremes are snapped.
        snap.insert(snap.end(), std::begin(edges), std::end(edges));
    }

    // Widening by 5 lets host corners just outside the part's outline still serve as targets.
    box.minX -= 5;
    box.maxX += 5;
    box.minY -= 5;
    box.maxY += 5;

    // Rim corners not already listed are added once each.
    ForEachCorner(partRows, [&](const CVertex& c) {
        if (OnRim(c) && std::none_of(snap.begin(), snap.end(), [&](const CVertex& s) { return SamePosition(s, c); }))
            snap.push_back(c);
    });

    const std::vector<const CVertex*> candidates = MiddleCorners(*this, [&](const CVertex& v) {
        return box.minX < v.x && v.x < box.maxX && box.minY < v.y && v.y < box.maxY;
    });
    for (const CVertex& p : snap)
        SnapToNearest(p, candidates, part);

    // rows / 2 is always an existing row since rows is at least 2.
    AppendPart(*this, part, rows / 2);
}

void CFaceDescription::MergeEar(CFaceDescription& part)
{
    const int rows = RowCount();
    if (rows < 2 || &part == this)
        return;
    std::vector<Row> empty;
    std::vector<Row>& partRows = part.m_rows ? *part.m_rows : empty;

    // The ear's rim is pushed back into the head, then stitched on.
    std::vector<CVertex> snap;
    ForEachCorner(partRows, [&](CVertex& c) {
        if (!OnRim(c))
            return;
        // The part's own corners are moved before being listed, so the snap positions match the
        // moved corners that SnapToNearest then looks for.
        c.z -= 30;
        if (std::none_of(snap.begin(), snap.end(), [&](const CVertex& s) { return SamePosition(s, c); }))
            snap.push_back(c);
    });

    // Unlike MergeFace, every corner of the middle rows is a target, with no box limiting them.
    const std::vector<const CVertex*> candidates = MiddleCorners(*this, [](const CVertex&) { return true; });
    for (const CVertex& p : snap)
        SnapToNearest(p, candidates, part);

    AppendPart(*this, part, rows / 2);
}
