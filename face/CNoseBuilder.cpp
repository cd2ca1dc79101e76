// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CNoseBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "face/BandCorners.h"
#include "face/CFaceBuilder.h"
#include "face/CHeadOutline.h"
#include "face/CNoseHint.h"
#include "face/TriangleHit.h"
#include "model/CFaceDescription.h"
#include "model/CVArray.h"

namespace {

// Grid points per shell cell, across and down.
constexpr int kPerCell = 5;
constexpr int kPerRow = 3;
// The base's half width on the face against the wings' as the front photo
// shows them: the relief turns from falling to levelling out (the groove
// round a wing, the edge the photo shows) about two thirds of the way out.
constexpr float kBaseWidth = 1.5f;
// The width at the brow, as a share of the width across the wings.
constexpr float kBridgeWidth = 0.45f;
// Where the wings begin to swell, as a share of the way from the brow to
// the wings: from there they rise beside the middle to kWingHeight of the
// tip's height, and keep the nose's sides full down to the lip, where the
// middle (the column between the nostrils) comes down to the lip first.
constexpr float kWingsBegin = 0.6f;
constexpr float kWingHeight = 0.4f;
// The shares of the nose's length over which it fades into the brow and
// into the lip.
constexpr float kBrowFade = 0.12f;
constexpr float kLipFade = 0.04f;

float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The larger of a and b, rounded where the two are close (the groove
// between the tip and a wing), the same as the larger where either is 0.
float SoftMax(float a, float b)
{
    const float k = 0.5f * std::min(a, b);
    if (k <= 0)
        return std::max(a, b);
    const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::max(a, b) + h * h * k * 0.25f;
}

// The value at y of the line through (ya, a), (yb, b), (yc, c), ya > yb > yc,
// level beyond the ends.
float Through(float y, float ya, float a, float yb, float b, float yc, float c)
{
    if (y >= ya)
        return a;
    if (y >= yb)
        return b + (a - b) * (y - yb) / (ya - yb);
    if (y >= yc)
        return c + (b - c) * (y - yc) / (yb - yc);
    return c;
}

// The shell's corners as a grid: ring r (the upper ring of description row
// r, the lower of row r - 1), column k.
class RingGrid {
public:
    explicit RingGrid(const CFaceDescription& shell)
        : m_rings(shell.RowCount() + 1)
    {
        const int columns = CFaceBuilder::kRingPoints;
        std::vector<std::vector<bool>> seen(m_rings.size(), std::vector<bool>(size_t(columns)));
        for (auto& ring : m_rings)
            ring.resize(size_t(columns));
        m_complete = shell.RowCount() > 0;
        for (int r = 0; r < shell.RowCount(); ++r) {
            const CFaceDescription::Row* row = shell.GetRow(r);
            if (!row || row->size() < size_t(CFaceBuilder::kShellTriangles)) {
                m_complete = false;
                continue;
            }
            int index[4][3];
            bool upper[4][3];
            BandCorners(r % 2 != 0, 0, 1, 2, 0, 1, 2, index, upper);
            for (int n = 0; n < CFaceBuilder::kShellTriangles; ++n) {
                const int k = n % 4, first = n / 4 * 2;
                for (int c = 0; c < 3; ++c) {
                    const size_t ring = size_t(upper[k][c] ? r : r + 1), column = size_t((first + index[k][c]) % columns);
                    m_rings[ring][column] = (*row)[size_t(n)].corners[c];
                    seen[ring][column] = true;
                }
            }
        }
        for (const auto& ring : seen)
            m_complete = m_complete && std::all_of(ring.begin(), ring.end(), [](bool b) { return b; });
    }

    bool Complete() const { return m_complete; }

    int Rings() const { return int(m_rings.size()); }
    const CVertex& At(int ring, int column) const
    {
        const int columns = CFaceBuilder::kRingPoints;
        return m_rings[size_t(std::clamp(ring, 0, Rings() - 1))][size_t(((column % columns) + columns) % columns)];
    }

    // The smooth surface through the corners (Catmull-Rom across and
    // down) at column c + u, ring r + v; exactly the corner at whole values.
    CVertex Smooth(int r, int c, float u, float v) const
    {
        float wu[4], wv[4];
        Weights(u, wu);
        Weights(v, wv);
        CVertex out = At(r, c);
        out.x = out.y = out.z = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const CVertex& p = At(r - 1 + j, c - 1 + i);
                const float w = wu[i] * wv[j];
                out.x += w * p.x, out.y += w * p.y, out.z += w * p.z;
            }
        return out;
    }

private:
    static void Weights(float t, float w[4])
    {
        const float t2 = t * t, t3 = t2 * t;
        w[0] = 0.5f * (-t3 + 2 * t2 - t);
        w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
        w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
        w[3] = 0.5f * (t3 - t2);
    }

    std::vector<std::vector<CVertex>> m_rings;
    bool m_complete = false;
};

// Moves the inner point of a row of across + 1 points (x growing) nearest
// to x onto x, its neighbours within a cell each way part of the way; each
// takes the depth and texture column found along the row between the
// points where it lands.
void PointOnto(CVertex* row, int across, float x)
{
    int nearest = 1;
    for (int i = 1; i < across; ++i)
        if (std::fabs(row[i].x - x) < std::fabs(row[nearest].x - x))
            nearest = i;
    const float shift = x - row[nearest].x;
    const std::vector<CVertex> before(row, row + across + 1);
    for (int i = std::max(1, nearest - kPerCell + 1); i <= std::min(across - 1, nearest + kPerCell - 1); ++i) {
        const float to = row[i].x + shift * (1 - float(std::abs(i - nearest)) / kPerCell);
        int k = i;
        while (k > 0 && before[size_t(k)].x > to)
            --k;
        while (k + 1 < across && before[size_t(k) + 1].x < to)
            ++k;
        const CVertex& a = before[size_t(k)];
        const CVertex& b = before[size_t(k) + 1];
        const float t = b.x > a.x ? std::clamp((to - a.x) / (b.x - a.x), 0.0f, 1.0f) : 0;
        row[i].x = to;
        row[i].z = a.z + t * (b.z - a.z);
        row[i].u = a.u + t * (b.u - a.u);
    }
}

// Adds the triangles of a grid of points (rows of across + 1, down + 1 of
// them) to row 0 of nose, turned as sample is seen from the front; those
// without area (where edge points met on a corner) are left out.
void AddGrid(const std::vector<CVertex>& mesh, int across, int down, const CFaceTriangle& sample, CFaceDescription& nose)
{
    auto turn = [](const CVertex& a, const CVertex& b, const CVertex& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const bool clockwise = turn(sample.corners[0], sample.corners[1], sample.corners[2]) < 0;
    auto add = [&](const CVertex& a, const CVertex& b, const CVertex& c) {
        const float t = turn(a, b, c);
        if (std::fabs(t) < 1e-4f)
            return;
        if ((t < 0) == clockwise)
            nose.AddFaceTriangle(0, CFaceTriangle::kMergedTag, a, b, c);
        else
            nose.AddFaceTriangle(0, CFaceTriangle::kMergedTag, a, c, b);
    };
    const size_t stride = size_t(across + 1);
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            const CVertex& a = mesh[size_t(j) * stride + size_t(i)];
            const CVertex& b = mesh[size_t(j) * stride + size_t(i) + 1];
            const CVertex& c = mesh[size_t(j + 1) * stride + size_t(i)];
            const CVertex& d = mesh[size_t(j + 1) * stride + size_t(i) + 1];
            // The diagonals alternate, so the grid leans no way.
            if ((i + j) % 2 == 0) {
                add(a, b, d);
                add(a, d, c);
            } else {
                add(a, b, c);
                add(b, d, c);
            }
        }
}

} // namespace

CNoseBuilder::CNoseBuilder(const CFaceDescription& shell, const PhotoFrame& frame, const CHeadOutline* profile)
    : m_shell(shell)
    , m_frame(frame)
    , m_profile(profile)
{
}

bool CNoseBuilder::ShellFrontZ(const CFaceDescription& shell, float x, float y, float& z)
{
    bool found = false;
    for (int r = 0; r < shell.RowCount(); ++r) {
        const CFaceDescription::Row* row = shell.GetRow(r);
        for (size_t n = 0; row && n < row->size() && n < size_t(CFaceBuilder::kShellTriangles); ++n) {
            const CVertex* c = (*row)[n].corners;
            float hit = 0;
            if (std::max({ c[0].y, c[1].y, c[2].y }) < y || std::min({ c[0].y, c[1].y, c[2].y }) > y
                || !HitAlongZ(c, x, y, hit))
                continue;
            if (!found || hit > z)
                z = hit, found = true;
        }
    }
    return found;
}

void CNoseBuilder::Cells::Hide(CFaceDescription& description, std::vector<std::pair<CFaceTriangle*, CFaceTriangle>>& kept) const
{
    for (int r = std::max(ringFirst, 0); r < ringLast && r < description.RowCount(); ++r) {
        CFaceDescription::Row* row = description.GetRow(r);
        int index[4][3];
        bool upper[4][3];
        BandCorners(r % 2 != 0, 0, 1, 2, 0, 1, 2, index, upper);
        for (size_t n = 0; row && n < row->size() && n < size_t(CFaceBuilder::kShellTriangles); ++n) {
            CFaceTriangle& t = (*row)[n];
            const int k = int(n % 4), first = int(n / 4) * 2;
            bool covered = true;
            for (int c = 0; c < 3; ++c)
                covered = covered && Covers(upper[k][c] ? r : r + 1, first + index[k][c]);
            if (!covered)
                continue;
            kept.emplace_back(&t, t);
            for (CVertex& c : t.corners)
                c.x = t.corners[0].x, c.y = t.corners[0].y, c.z = t.corners[0].z;
        }
    }
}

float CNoseBuilder::Relief(float a)
{
    const float t = std::min(std::fabs(a), 1.0f);
    return 1 - t * t * t * (t * (6 * t - 15) + 10);
}

bool CNoseBuilder::Build(const CNoseHint& hint, CFaceDescription& nose, Cells& covered) const
{
    CVArray points;
    if (!hint.GetPoints(points, 1, m_frame.frontHeight, m_frame.sideHeight) || points.GetSize() < 5)
        return false;
    // The profile points (top, bottom, tip) take their heights from the
    // side photo, where the nose shows in outline, and their full depth, so
    // the nose stands as far out as the side photo shows it; the wings keep
    // the front photo's heights.
    CVertex v[5];
    for (int i = 0; i < 5; ++i) {
        const CVertex& p = points[i];
        const bool profile = i == 0 || i == 2 || i == 4;
        v[i] = CVertex(p.x - float(m_frame.frontCentre), profile ? p.sideY * m_frame.ratio : p.y,
            (float(m_frame.sideCentre) - p.z) * m_frame.ratio, 0, 0, 0, 0, 0, 0);
    }
    const float top = v[0].y, bottom = v[2].y, length = top - bottom;
    const RingGrid grid(m_shell);
    if (!(length >= 2) || !grid.Complete())
        return false;
    const float tip = std::clamp(v[4].y, bottom + 0.1f * length, top - 0.1f * length);
    const float wings = std::clamp(0.5f * (v[1].y + v[3].y), bottom + 0.05f * length, top - 0.1f * length);
    const float wingsBegin = top - kWingsBegin * (top - wings);
    auto middleX = [&](float y) { return Through(y, top, v[0].x, tip, v[4].x, bottom, v[2].x); };
    const float wingsX = middleX(wings);
    const float halfLeft = std::max(wingsX - v[3].x, 1.0f), halfRight = std::max(v[1].x - wingsX, 1.0f);

    // The middle's depth: the side photo's profile (between its rows),
    // else the line through the hint's profile points.
    auto profileZ = [&](float y) {
        const float fallback = Through(y, top, v[0].z, tip, v[4].z, bottom, v[2].z);
        if (!m_profile)
            return fallback;
        const float at = float(m_frame.sideHeight) - y / m_frame.ratio - 0.5f;
        const int row = int(std::floor(at));
        auto depth = [&](int r, float& z) {
            if (r < 0 || r >= m_profile->Height() || m_profile->Left(r) < 0)
                return false;
            z = (float(m_frame.sideCentre) - float(m_profile->Left(r))) * m_frame.ratio;
            return true;
        };
        float z0 = 0, z1 = 0;
        const bool has0 = depth(row, z0), has1 = depth(row + 1, z1);
        if (has0 && has1)
            return z0 + (z1 - z0) * (at - float(row));
        return has0 ? z0 : has1 ? z1 : fallback;
    };
    // The relief at (x, y), middle the nose's height there: across, the
    // middle's rounded from the ridge into the cheeks, and beside it, lower
    // down, the wings.
    auto relief = [&](float x, float y, float middle, float tipHeight) {
        if (y >= top || y <= bottom)
            return 0.0f;
        const float share = y >= wings ? kBridgeWidth + (1 - kBridgeWidth) * Smooth((top - y) / (top - wings)) : 1;
        const float centre = middleX(y);
        const float a = (x - centre) / (kBaseWidth * share * (x < centre ? halfLeft : halfRight));
        const float wing = Smooth((wingsBegin - y) / (wingsBegin - wings)) * Smooth((y - bottom) / (wings - bottom));
        return SoftMax(middle * Relief(a), kWingHeight * tipHeight * wing * Relief(a) * Smooth(2 * std::fabs(a)));
    };

    // The shell cells under the relief (it fades to nothing at their edge,
    // which lies on the face).
    const float left = std::min({ v[0].x, v[4].x, v[2].x }) - kBaseWidth * halfLeft;
    const float right = std::max({ v[0].x, v[4].x, v[2].x }) + kBaseWidth * halfRight;
    const int front = CFaceBuilder::kRingPoints / 2;
    int ringTop = -1, ringBottom = -1;
    for (int r = 0; r < grid.Rings(); ++r) {
        const float y = grid.At(r, front).y;
        if (y >= top)
            ringTop = r;
        if (y <= bottom && ringBottom < 0)
            ringBottom = r;
    }
    if (ringTop < 1 || ringBottom < 0 || ringBottom + 1 >= grid.Rings())
        return false;
    // A ring more below, where the nose's underside turns into the lip.
    ++ringBottom;
    // The columns: the front's, toward whichever side x grows.
    const int step = grid.At(ringTop, front + 1).x > grid.At(ringTop, front).x ? 1 : -1;
    auto beyond = [&](float x, int dir) {
        int c = front;
        for (int n = 0; n < CFaceBuilder::kRingPoints / 4; ++n, c += dir) {
            bool all = true;
            for (int r = ringTop; r <= ringBottom; ++r)
                all = all && (dir * step > 0 ? grid.At(r, c).x >= x : grid.At(r, c).x <= x);
            if (all)
                return c;
        }
        return -1;
    };
    const int toRight = beyond(right, step), toLeft = beyond(left, -step);
    if (toRight < 0 || toLeft < 0)
        return false;
    const int columnFirst = std::min(toLeft, toRight), columnEnd = std::max(toLeft, toRight);
    covered = Cells { ringTop, ringBottom, columnFirst, columnEnd };

    // The grid: a point per kPerCell of a cell across and kPerRow down; on
    // the edge only the shell's corners (points between them move onto the
    // nearer corner, leaving the triangles there without area, dropped), so
    // the nose and the shell share every corner along the seam.
    const int across = (columnEnd - columnFirst) * kPerCell, down = (ringBottom - ringTop) * kPerRow;
    const size_t stride = size_t(across + 1);
    std::vector<CVertex> mesh(stride * size_t(down + 1));
    std::vector<bool> onEdge(mesh.size());
    for (int j = 0; j <= down; ++j)
        for (int i = 0; i <= across; ++i) {
            int ci = i / kPerCell, rj = j / kPerRow;
            float u = float(i % kPerCell) / kPerCell, w = float(j % kPerRow) / kPerRow;
            const bool side = i == 0 || i == across, edge = j == 0 || j == down;
            if (side && w > 0)
                rj += w >= 0.5f ? 1 : 0, w = 0;
            if (edge && u > 0)
                ci += u >= 0.5f ? 1 : 0, u = 0;
            // Texture coordinates where the shell's layout puts this point
            // of its cell (the texel painted from the photos there).
            CVertex& p = mesh[size_t(j) * stride + size_t(i)];
            p = grid.Smooth(ringTop + rj, columnFirst + ci, u, w);
            p.u = (float(columnFirst + ci) + u) / float(CFaceBuilder::kRingPoints);
            p.v = 1 - (float(ringTop + rj) + w) / float(m_shell.RowCount());
            onEdge[size_t(j) * stride + size_t(i)] = side || edge;
        }
    // A point of every row on the ridge, so the nose's outline in profile
    // is sampled where it stands out furthest.
    for (int j = 1; j < down; ++j) {
        CVertex* row = &mesh[size_t(j) * stride];
        PointOnto(row, across, middleX(row[across / 2].y));
    }
    // Along the middle the nose stands as far out as the profile shows,
    // fading into the brow and the lip.
    std::vector<float> middle(size_t(down + 1));
    for (int j = 0; j <= down; ++j) {
        const CVertex* row = &mesh[size_t(j) * stride];
        const float y = row[across / 2].y, x = middleX(y);
        int i = 0;
        while (i + 1 < across && row[i + 1].x < x)
            ++i;
        const float t = row[i + 1].x > row[i].x ? std::clamp((x - row[i].x) / (row[i + 1].x - row[i].x), 0.0f, 1.0f) : 0;
        const float face = row[i].z + t * (row[i + 1].z - row[i].z);
        middle[size_t(j)] = std::max(profileZ(y) - face, 0.0f) * Smooth((top - y) / (kBrowFade * length))
            * Smooth((y - bottom) / (kLipFade * length));
    }
    const float tipHeight = *std::max_element(middle.begin(), middle.end());
    for (int j = 0; j <= down; ++j)
        for (int i = 0; i <= across; ++i) {
            CVertex& p = mesh[size_t(j) * stride + size_t(i)];
            if (!onEdge[size_t(j) * stride + size_t(i)])
                p.z += relief(p.x, p.y, middle[size_t(j)], tipHeight);
            p = CVertex(p.x, p.y, p.z, 0, 1, 0, 0, p.u, p.v);
        }

    AddGrid(mesh, across, down, (*m_shell.GetRow(ringTop))[size_t(2 * front)], nose);
    return true;
}
