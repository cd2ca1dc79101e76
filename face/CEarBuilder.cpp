// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CEarBuilder.h"

#include <algorithm>
#include <cmath>

#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CHeadOutline.h"
#include "face/CPolyQuadBezierCurve.h"
#include "face/TriangleHit.h"
#include "model/CFaceDescription.h"
#include "model/CVArray.h"

namespace {

constexpr int kPoints = 20;

// The least the rim stands off the head (pixels), so the flap has an edge.
constexpr float kRimThickness = 1.5f;
// How far behind the rim the back meets the head, per pixel of stand-off.
constexpr float kBackSlope = 0.6f;
// How far outside the ear's outline the skin for its back starts (pixels).
constexpr float kSkinGap = 2.0f;

CVertex Point(float x, float y, float z) { return CVertex(x, y, z, 0, 0, 0, 0, 0, 0); }

CVertex Lerp(const CVertex& a, const CVertex& b, float t)
{
    return Point(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

// A straight edge of the ear box and the points on it at a given height or
// depth (clamped to its ends).
struct Segment {
    CVertex p, q;
    CVertex At(float t) const { return t <= 0 ? p : t >= 1 ? q : Lerp(p, q, t); }
    CVertex AtY(float y) const
    {
        CVertex r = At(q.y != p.y ? (y - p.y) / (q.y - p.y) : 0);
        r.y = y;
        return r;
    }
    CVertex AtZ(float z) const { return At(q.z != p.z ? (z - p.z) / (q.z - p.z) : 0); }
    float Length() const { return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z)); }
};

} // namespace

CEarBuilder::CEarBuilder(const CFaceDescription& shell, const PhotoFrame& frame, const CHeadOutline* outline)
    : m_shell(shell)
    , m_frame(frame)
    , m_outline(outline)
{
    for (int r = 0; r < shell.RowCount(); ++r) {
        const CFaceDescription::Row* row = shell.GetRow(r);
        std::pair<float, float> span { 1e30f, -1e30f };
        for (size_t n = 0; row && n < row->size() && n < size_t(CFaceBuilder::kShellTriangles); ++n)
            for (const CVertex& c : (*row)[n].corners)
                span.first = std::min(span.first, c.y), span.second = std::max(span.second, c.y);
        m_rowSpans.push_back(span);
    }
}

bool CEarBuilder::SurfaceX(float y, float z, int side, float& x) const
{
    bool found = false;
    float best = 0;
    for (int r = 0; r < m_shell.RowCount(); ++r) {
        const CFaceDescription::Row* row = m_shell.GetRow(r);
        if (!row || size_t(r) >= m_rowSpans.size() || y > m_rowSpans[size_t(r)].second + 1e-3f || y < m_rowSpans[size_t(r)].first - 1e-3f)
            continue;
        for (size_t n = 0; n < row->size() && n < size_t(CFaceBuilder::kShellTriangles); ++n) {
            float hit = 0;
            if (!HitAlongX((*row)[n].corners, y, z, hit))
                continue;
            if (hit * float(side) > 0 && (!found || hit * float(side) > best * float(side)))
                best = hit, found = true;
        }
    }
    if (found) {
        x = best;
        return true;
    }
    // Past the shell's edge: the nearest corner on the side.
    float nearest = 1e30f;
    for (int r = 0; r < m_shell.RowCount(); ++r) {
        const CFaceDescription::Row* row = m_shell.GetRow(r);
        for (size_t n = 0; row && n < row->size() && n < size_t(CFaceBuilder::kShellTriangles); ++n)
            for (const CVertex& c : (*row)[n].corners) {
                const float d = (c.y - y) * (c.y - y) + (c.z - z) * (c.z - z);
                if (c.x * float(side) > 0 && d < nearest)
                    nearest = d, x = c.x;
            }
    }
    return nearest < 1e30f;
}

std::vector<CVertex> CEarBuilder::Outline(const CVertex (&p)[9], bool first) const
{
    const float xa = first ? p[1].x : p[0].x, xb = first ? p[0].x : p[1].x;
    const float xc = first ? p[3].x : p[2].x, xd = first ? p[2].x : p[3].x;
    const CVertex topFront = Point(xa, p[5].y, p[4].z);
    const CVertex topBack = Point(xb, p[5].y, p[6].z);
    const CVertex bottomBack = Point(xc, p[7].y, p[6].z);
    const CVertex bottomFront = Point(xd, p[7].y, p[8].z);
    const Segment frontEdge { topFront, bottomFront }, topEdge { topFront, topBack };
    const Segment backEdge { topBack, bottomBack }, bottomEdge { bottomFront, bottomBack };

    // Edge points keep the hint's height and depth and take x from the box.
    auto onEdge = [](const CVertex& edgePoint, const CVertex& hintPoint) { return Point(edgePoint.x, hintPoint.y, hintPoint.z); };
    const CVertex edges[5] = { onEdge(frontEdge.AtY(p[4].y), p[4]), onEdge(topEdge.AtZ(p[5].z), p[5]),
                               onEdge(backEdge.AtY(p[6].y), p[6]), onEdge(bottomEdge.AtZ(p[7].z), p[7]),
                               onEdge(frontEdge.AtY(p[8].y), p[8]) };
    const CVertex corners[5] = { topFront, topBack, bottomBack, bottomFront, frontEdge.At(0.5f) };
    CVertex control[10];
    for (int i = 0; i < 5; ++i) {
        control[2 * i] = edges[i];
        control[2 * i + 1] = corners[i];
    }
    const CPolyQuadBezierCurve curve(control, 10);
    std::vector<CVertex> outline(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const CVertex c = curve.Evaluate(i * 0.25);
        outline[i] = Point(c.x, c.y, c.z);
    }
    // A hint's box is a quadrilateral, the ear in the photo is not: its lobe
    // narrows and it may end above the box's bottom. The ear's outline comes
    // in to the photo's outline, taking the wider of the two rows a point
    // lies between (where the ear starts or ends the outline steps by
    // several pixels from one row to the next), by at most the box's width.
    if (m_outline) {
        const float most = std::max(std::fabs(xb - xa), std::fabs(xc - xd));
        for (CVertex& v : outline) {
            const float y = float(m_frame.frontHeight) - v.y;
            int reach = -1;
            for (const int row : { int(std::floor(y - 0.5f)), int(std::floor(y + 0.5f)) }) {
                if (row < 0 || row >= m_outline->Height() || m_outline->Left(row) < 0)
                    continue;
                reach = std::max(reach, first ? m_frame.frontCentre - m_outline->Left(row)
                                              : m_outline->Right(row) + 1 - m_frame.frontCentre);
            }
            if (reach < 0)
                continue;
            if (first)
                v.x = std::max(v.x, std::min(float(-reach), v.x + most));
            else
                v.x = std::min(v.x, std::max(float(reach), v.x - most));
        }
    }
    return outline;
}

float CEarBuilder::SnapToStep(float y, bool first, bool top) const
{
    if (!m_outline)
        return y;
    auto reach = [&](int row) {
        if (row < 0 || row >= m_outline->Height() || m_outline->Left(row) < 0)
            return -1;
        return first ? m_frame.frontCentre - m_outline->Left(row) : m_outline->Right(row) + 1 - m_frame.frontCentre;
    };
    // The row below the edge (top) or above it (bottom).
    const int edge = int(std::lround(float(m_frame.frontHeight) - y));
    int best = -1, bestStep = 2;
    for (int d = 0; d <= kSnapRows; ++d)
        for (const int k : { edge - d, edge + d }) {
            const int inner = top ? k : k - 1, outer = top ? k - 1 : k;
            const int a = reach(inner), b = reach(outer);
            if (a < 0 || b < 0)
                continue;
            if (a - b > bestStep)
                bestStep = a - b, best = k;
        }
    return best < 0 ? y : float(m_frame.frontHeight - best);
}

bool CEarBuilder::Build(const CEarHint& hint, bool first, int tag, CFaceDescription& ear) const
{
    CVArray points;
    if (!hint.GetPoints(points, 1, 0, m_frame.sideHeight) || points.GetSize() < 9)
        return false;
    CVertex p[9];
    for (int i = 0; i < 9; ++i) {
        const CVertex& h = points[i];
        p[i] = Point(h.x - float(m_frame.frontCentre), h.sideY * m_frame.ratio,
            (float(m_frame.sideCentre) - h.z) * 0.95f * m_frame.ratio);
    }
    // The ear's top and bottom where the front photo shows them (the side
    // points between keep their place along the ear's height).
    const float top = SnapToStep(p[5].y, first, true), bottom = SnapToStep(p[7].y, first, false);
    const float hintTop = p[5].y, hintBottom = p[7].y;
    if (top > bottom && hintTop > hintBottom)
        for (CVertex& v : p)
            v.y = bottom + (v.y - hintBottom) * (top - bottom) / (hintTop - hintBottom);
    const std::vector<CVertex> outline = Outline(p, first);
    const int side = first ? -1 : 1;
    const float sign = float(side);

    float zFront = outline[0].z, zBack = outline[0].z;
    float lo[2] = { outline[0].y, outline[0].z }, hi[2] = { lo[0], lo[1] };
    for (const CVertex& v : outline) {
        zFront = std::max(zFront, v.z), zBack = std::min(zBack, v.z);
        lo[0] = std::min(lo[0], v.y), hi[0] = std::max(hi[0], v.y);
        lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
    }
    const float centreY = (lo[0] + hi[0]) / 2, centreZ = (lo[1] + hi[1]) / 2;

    // The head's surface under a point; the outline's own x where the shell
    // has none (an ear past the top or bottom of the head).
    auto surface = [&](float y, float z, float fallback) {
        float x = fallback;
        SurfaceX(y, z, side, x);
        return x;
    };
    // How much of its full stand-off a point has: none at the ear's front
    // edge on its row, where the ear is fixed to the head, all of it at the
    // row's back edge, so the flap leans out from front to back and the
    // front photo still sees every row's full width.
    auto lift = [&](float y, float z) {
        float front = -1e30f, rear = 1e30f;
        for (int i = 0; i < kPoints; ++i) {
            const CVertex& a = outline[i];
            const CVertex& b = outline[(i + 1) % kPoints];
            if ((a.y - y) * (b.y - y) > 0 || a.y == b.y)
                continue;
            const float zc = a.z + (y - a.y) / (b.y - a.y) * (b.z - a.z);
            front = std::max(front, zc), rear = std::min(rear, zc);
        }
        if (front < rear)
            front = zFront, rear = zBack;
        if (front - rear < 1)
            return 1.0f;
        return std::pow(std::clamp((front - z) / (front - rear), 0.0f, 1.0f), 0.8f);
    };

    // The rim: the outline, its front on the head, its back out as far as
    // the front photo shows the ear.
    std::vector<CVertex> rim(kPoints);
    std::vector<float> head(kPoints), full(kPoints), stand(kPoints);
    float meanFull = 0;
    for (int i = 0; i < kPoints; ++i) {
        const CVertex& o = outline[i];
        head[i] = surface(o.y, o.z, o.x - sign * kRimThickness);
        full[i] = std::max(sign * (o.x - head[i]), kRimThickness);
        meanFull += full[i] / kPoints;
        stand[i] = kRimThickness + lift(o.y, o.z) * (full[i] - kRimThickness);
        rim[i] = Point(head[i] + sign * stand[i], o.y, o.z);
    }

    // The outer face: a shallow bowl, rings shrunk toward the ear's middle
    // and sunk toward the head, down to one point.
    auto inner = [&](float scale, float sink) {
        std::vector<CVertex> ring(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const float y = centreY + (rim[i].y - centreY) * scale, z = centreZ + (rim[i].z - centreZ) * scale;
            const float under = surface(y, z, head[i]);
            const float out = (kRimThickness + lift(y, z) * (meanFull - kRimThickness)) * sink;
            ring[i] = Point(under + sign * std::max(out, 0.5f * kRimThickness), y, z);
        }
        return ring;
    };
    const std::vector<CVertex> bowl1 = inner(0.62f, 0.7f), bowl2 = inner(0.28f, 0.5f), middle = inner(0, 0.45f);

    // The back: from just inside the rim, rounded over, down to the head a
    // little behind the rim, so the flap and the head close up. It is skin:
    // its corners take the texture of the head round the ear, as far out
    // from the rim (away from the ear's middle, in height and depth) as
    // they lie from it along the back, so the skin is not stretched.
    std::vector<CVertex> back0(kPoints), back1(kPoints), base(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const float behind = kBackSlope * stand[i] * lift(rim[i].y, rim[i].z);
        back0[i] = Point(rim[i].x - sign * std::min(0.6f, 0.3f * stand[i]), rim[i].y, rim[i].z - 0.3f * behind);
        const float z1 = rim[i].z - 0.6f * behind;
        back1[i] = Point(surface(rim[i].y, z1, head[i]) + sign * 0.55f * stand[i], rim[i].y, z1);
        const float z2 = rim[i].z - behind;
        base[i] = Point(surface(rim[i].y, z2, head[i]) - sign * 0.5f, rim[i].y, z2);

        float dy = rim[i].y - centreY, dz = rim[i].z - centreZ;
        const float norm = std::max(std::sqrt(dy * dy + dz * dz), 1e-3f);
        dy /= norm, dz /= norm;
        float along = kSkinGap;
        const CVertex* previous = &rim[i];
        for (CVertex* v : { &back0[i], &back1[i], &base[i] }) {
            along += std::sqrt((v->x - previous->x) * (v->x - previous->x) + (v->y - previous->y) * (v->y - previous->y)
                + (v->z - previous->z) * (v->z - previous->z));
            previous = v;
            v->f[0] = kSkinSource;
            v->f[1] = rim[i].z + dz * along;
            v->f[2] = rim[i].y + dy * along;
        }
    }

    // Rings A and B of 20 points, closed: four triangles per pair of
    // points, the second and third corner swapped when mirrored.
    auto band = [&](const std::vector<CVertex>& a, const std::vector<CVertex>& b, bool mirrored) {
        for (int i = 1; i < kPoints; i += 2) {
            const int e = (i + 1) % kPoints;
            const CVertex* tris[4][3] = { { &a[i - 1], &a[i], &b[i - 1] }, { &b[i - 1], &a[i], &b[i] },
                                          { &a[i], &b[e], &b[i] }, { &a[i], &a[e], &b[e] } };
            for (auto& t : tris) {
                if (mirrored)
                    ear.AddFaceTriangle(0, tag, *t[0], *t[2], *t[1]);
                else
                    ear.AddFaceTriangle(0, tag, *t[0], *t[1], *t[2]);
            }
        }
    };
    band(rim, bowl1, first);
    band(bowl1, bowl2, first);
    band(bowl2, middle, first);
    band(rim, back0, !first);
    band(back0, back1, !first);
    band(back1, base, !first);
    return true;
}
