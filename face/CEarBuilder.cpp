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

// Points round the outline: eight on each of its five curves, so the
// lobe's rounded corner has points a pixel or two apart.
constexpr int kPoints = 40;
// The outline's curves (CPolyQuadBezierCurve segments).
constexpr int kCurves = 5;

// The least the rim stands off the head (pixels), so the flap has an edge.
constexpr float kRimThickness = 1.5f;
// How far the ear stands off the head where it is joined to it (its front
// edge): just clear of the head's surface, not a wall facing forward.
constexpr float kAttached = 0.3f;

// The ear's relief across, from its outline (t = 1) in toward the middle
// of the concha (t = 0): each ring's share of the stand-off where the rim
// is rolled over (the helix, over the top and down the back) and where it
// is not (the lobe, and the front where the ear joins the head). The
// proportions are those of an adult ear: the helix a tenth of the ear's
// half-width wide, the concha the inner half, sunk to a third of the ear's
// stand-off or less.
struct ReliefRing {
    float t, helix, plain;
};
constexpr ReliefRing kRelief[] = {
    { 1.00f, 1.00f, 1.00f },   // the outline, where the front photo sees the ear's edge
    { 0.94f, 1.00f, 0.99f },   // the helix's crest: the ear's outermost line
    { 0.80f, 0.55f, 0.88f },   // the scapha, the groove inside the helix
    { 0.63f, 0.76f, 0.76f },   // the antihelix
    { 0.47f, 0.46f, 0.58f },   // the concha's edge
    { 0.36f, 0.28f, 0.46f },   // the concha
    { 0.25f, 0.19f, 0.39f },
    { 0.14f, 0.15f, 0.32f },
    { 0.05f, 0.17f, 0.25f },
    { 0.00f, 0.20f, 0.20f },   // one point: the concha's middle
};
// How far the outline's lower back is pulled from the box's corner toward
// the straight line from the back point to the bottom one.
constexpr float kLobeTaper = 0.3f;
// The back's skin runs round the rim at this share of its length (the
// rim is about twice as long as the ear is high).
constexpr float kBackSqueeze = 0.45f;
// and away from it at this share of its distance.
constexpr float kBackSpread = 1.6f;
// How the ear leans out along a row, from its front edge (0) to its back
// (1): the share of the stand-off is the way along to this power, above 1
// so the ear leaves the head at its front without a step catching the
// light.
constexpr float kLean = 1.25f;
// The lobe's lower outer corner, seen from the front, rounds off with this
// radius (pixels): over the ear's lowest rows the stand-off falls as a
// circle's edge does, not along a straight slant. No wider: a free lobe
// hangs out over the jaw nearly its full width down to its last row, and
// the front photo's outline shows that.
constexpr float kLobeRound = 4.0f;
// How much less a point aboveBottom pixels above the ear's bottom stands off.
float LobeCut(float aboveBottom)
{
    const float d = std::clamp(kLobeRound - aboveBottom, 0.0f, kLobeRound);
    return kLobeRound - std::sqrt(kLobeRound * kLobeRound - d * d);
}
// The ear's thickness (pixels): its back lies this far inside its front.
constexpr float kThickness = 1.6f;

// Rings from this t outward keep the outline's own stand-off.
constexpr float kCrest = 0.94f;
// The concha's middle in the ear's box: from its bottom (height), from its
// front (depth).
constexpr float kConchaHeight = 0.42f, kConchaDepth = 0.38f;

// How much of the helix an outline point has (0 to 1), at k along the
// outline counted in quarter curves: 0 (the front's upper point, where the
// helix leaves the head), 4 (the top), 8 (the back), 12 (the bottom, the
// lobe), 16 (the front's lower point). The
// helix rises from the head at the front, runs over the top and down the
// back and fades out into the lobe.
float HelixWeight(float k)
{
    auto smooth = [](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    return smooth(k / 2.0f) * (1 - smooth((k - 9.0f) / 3.0f));
}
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
    // An ear is widest over its upper half and narrows down its back to
    // the lobe: the curve from the back point to the bottom one is pulled
    // from the box's corner toward the straight line between them.
    const CVertex lowerBack = Lerp(bottomBack, Lerp(edges[2], edges[3], 0.5f), kLobeTaper);
    const CVertex corners[5] = { topFront, topBack, lowerBack, bottomFront, frontEdge.At(0.5f) };
    CVertex control[10];
    for (int i = 0; i < 5; ++i) {
        control[2 * i] = edges[i];
        control[2 * i + 1] = corners[i];
    }
    const CPolyQuadBezierCurve curve(control, 10);
    std::vector<CVertex> outline(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const CVertex c = curve.Evaluate(double(i) * kCurves / kPoints);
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
        return std::pow(std::clamp((front - z) / (front - rear), 0.0f, 1.0f), kLean);
    };

    std::vector<float> head(kPoints), full(kPoints), stand(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const CVertex& o = outline[i];
        head[i] = surface(o.y, o.z, o.x - sign * kRimThickness);
        full[i] = std::max(sign * (o.x - head[i]), kRimThickness);
    }
    float meanFull = 0;
    for (int i = 0; i < kPoints; ++i) {
        meanFull += full[i] / kPoints;
        stand[i] = std::max(kAttached + lift(outline[i].y, outline[i].z) * (full[i] - kAttached) - LobeCut(outline[i].y - lo[0]), kAttached);
    }

    // The outer face: rings from the outline in toward the concha, each at
    // its share of the stand-off (kRelief): the helix rolled over the top
    // and the back, the scapha and the antihelix inside it, the concha
    // sunk toward the head; the lobe and the front, where the ear joins
    // the head, without a rolled rim. Every ring closes on a copy of its
    // first point (kPoints + 1), so the back's texture can run once round.
    const float conchaY = lo[0] + kConchaHeight * (hi[0] - lo[0]);
    const float conchaZ = hi[1] - kConchaDepth * (hi[1] - lo[1]);
    std::vector<std::vector<CVertex>> face;
    // The head's surface under each ring's points, for the back as well.
    std::vector<std::vector<float>> unders;
    for (const ReliefRing& relief : kRelief) {
        std::vector<CVertex> ring(kPoints + 1);
        std::vector<float> under(kPoints + 1);
        for (int i = 0; i < kPoints; ++i) {
            const float share = relief.plain + HelixWeight(float(i) * 4 * kCurves / kPoints) * (relief.helix - relief.plain);
            const float y = conchaY + (outline[i].y - conchaY) * relief.t, z = conchaZ + (outline[i].z - conchaZ) * relief.t;
            under[size_t(i)] = relief.t == 1.0f ? head[i] : relief.t == 0.0f && i > 0 ? under[0] : surface(y, z, head[i]);
            // The crest keeps the outline's stand-off, so the front photo
            // still sees every row's full width; rings further in stand as
            // far as their own place on the flap.
            const float most = relief.t >= kCrest
                ? stand[i]
                : std::max(kAttached + lift(y, z) * (relief.t * full[i] + (1 - relief.t) * meanFull - kAttached) - LobeCut(y - lo[0]), kAttached);
            ring[i] = Point(under[size_t(i)] + sign * std::max(share * most, kAttached), y, z);
        }
        ring[kPoints] = ring[0];
        under[kPoints] = under[0];
        face.push_back(std::move(ring));
        unders.push_back(std::move(under));
    }
    const std::vector<CVertex>& rim = face.front();

    // The back: the outer face's rings again, kThickness further in (no
    // nearer the head than kAttached), so the ear is a thin plate whose back
    // shows the helix rolled over and the concha bulging toward the head,
    // and the space between ear and head stays open behind it. It is skin:
    // its corners take the texture of the head just behind the ear, laid
    // out as the back is unrolled (round the rim down the ear's height, in
    // from it backward), so the skin is neither stretched nor drawn in a
    // fan.
    float perimeter = 0;
    std::vector<float> around(kPoints + 1, 0.0f);
    for (int i = 0; i < kPoints; ++i) {
        const CVertex& a = rim[i];
        const CVertex& b = rim[i + 1];
        perimeter += std::sqrt((b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        around[i + 1] = perimeter;
    }
    const float middle = (lo[0] + hi[0]) / 2;
    std::vector<std::vector<CVertex>> back;
    // How far each back point lies from the rim along the back.
    std::vector<float> in(kPoints + 1, kThickness);
    for (size_t r = 0; r < face.size(); ++r) {
        std::vector<CVertex> inside(kPoints + 1);
        for (int k = 0; k <= kPoints; ++k) {
            const CVertex& v = face[r][size_t(k)];
            const float under = unders[r][size_t(k)];
            const float out = std::max(sign * (v.x - under) - kThickness, kAttached);
            CVertex& b = inside[k];
            b = Point(under + sign * std::min(out, std::max(sign * (v.x - under) - 0.2f, 0.0f)), v.y, v.z);
            if (r > 0) {
                const CVertex& a = back.back()[size_t(k)];
                in[size_t(k)] += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
            }
            b.f[0] = kSkinSource;
            b.f[1] = lo[1] - kSkinGap - in[size_t(k)] * kBackSpread;
            b.f[2] = middle + (perimeter / 2 - around[k]) * kBackSqueeze;
        }
        back.push_back(std::move(inside));
    }

    // Rings A and B of kPoints + 1 points: four triangles per pair of
    // points, the second and third corner swapped when mirrored.
    auto band = [&](const std::vector<CVertex>& a, const std::vector<CVertex>& b, bool mirrored) {
        for (int i = 1; i < kPoints; i += 2) {
            const int e = i + 1;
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
    for (size_t k = 0; k + 1 < face.size(); ++k)
        band(face[k], face[k + 1], first);
    band(rim, back.front(), !first);
    for (size_t k = 0; k + 1 < back.size(); ++k)
        band(back[k], back[k + 1], !first);
    return true;
}
