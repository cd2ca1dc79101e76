// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CNoseBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "face/BandCorners.h"
#include "face/CFaceBuilder.h"
#include "face/CHeadOutline.h"
#include "face/CNoseHint.h"
#include "face/COverhauserSpline.h"
#include "face/TriangleHit.h"
#include "model/CFaceDescription.h"
#include "model/CVArray.h"

namespace {

// Points across each row of the nose, the ridge in the middle.
constexpr int kAcross = 13;
// The nose's base on the face, as a share of its width across the wings:
// it rises from the cheek beyond its wings.
constexpr float kBaseWidth = 1.5f;
// Below the wings the base's width, as a share of its width there.
constexpr float kBelowWings = 0.97f;
// The nose's width at the bridge, as a share of its width across the wings.
constexpr float kBridgeWidth = 0.45f;

CVertex Lerp(const CVertex& a, const CVertex& b, float t)
{
    CVertex r = a;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.z = a.z + t * (b.z - a.z);
    r.sideY = a.sideY + t * (b.sideY - a.sideY);
    return r;
}

} // namespace

CNoseBuilder::CNoseBuilder(const CFaceDescription& shell, const PhotoFrame& frame, const CHeadOutline* profile,
    int frontWidth)
    : m_shell(shell)
    , m_frame(frame)
    , m_profile(profile)
    , m_frontWidth(frontWidth)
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

bool CNoseBuilder::Build(const CNoseHint& hint, CFaceDescription& nose) const
{
    CVArray points;
    if (!hint.GetPoints(points, 1, m_frame.frontHeight, m_frame.sideHeight) || points.GetSize() < 5)
        return false;
    // The profile points (top, bottom, tip) take their heights from the
    // side photo, where the nose shows in outline, and their full depth, so
    // the nose stands as far out as the side photo shows it and where its
    // picture is painted; the wings keep the front photo's heights. (Front
    // heights and 0.95 of the depth put the tip several pixels low and
    // short of the photo's profile.)
    CVertex v[5];
    for (int i = 0; i < 5; ++i) {
        const CVertex& p = points[i];
        const bool profile = i == 0 || i == 2 || i == 4;
        v[i] = CVertex(p.x - float(m_frame.frontCentre), profile ? p.sideY * m_frame.ratio : p.y, (float(m_frame.sideCentre) - p.z) * m_frame.ratio,
            0, 0, 0, 0, 0, 0);
    }
    v[3].z = v[1].z;
    const CVertex ridgePts[4] = { v[0], Lerp(v[0], v[4], 0.25f), v[4], v[2] };
    // The bridge is not a point: between the eyes the nose is about half
    // as wide as across the wings, so its top rises from the brow instead
    // of ending in a tip of its own.
    CVertex topRight = v[0], topLeft = v[0];
    topRight.x += kBridgeWidth * (v[1].x - v[0].x);
    topLeft.x += kBridgeWidth * (v[3].x - v[0].x);
    const CVertex rightPts[4] = { topRight, Lerp(topRight, v[1], 0.75f), v[1], v[2] };
    const CVertex leftPts[4] = { topLeft, Lerp(topLeft, v[3], 0.75f), v[3], v[2] };
    const COverhauserSpline ridge(ridgePts, 4), right(rightPts, 4), left(leftPts, 4);
    const float width = float(m_frontWidth);

    // The splines pass the tip and the wings at 2/3 of the way down; the
    // strip edges at tenths would cut the tip off by a pixel or two, so
    // the eighth edge (0.7) is moved onto 2/3 and the others follow.
    auto along = [](float s) { return s <= 0.7f ? s * (2.0f / 3) / 0.7f : 2.0f / 3 + (s - 0.7f) * (1.0f / 3) / 0.3f; };
    auto crossRow = [&](float edge) {
        const float s = std::min(along(edge), 1.0f);
        CVertex l = left.Evaluate(s), r = right.Evaluate(s);
        CVertex top = ridge.Evaluate(s);
        // The nose's sides lie on the face, so it rises from it without
        // an edge standing off it.
        for (CVertex* side : { &l, &r }) {
            float z = 0;
            if (ShellFrontZ(m_shell, side->x, side->y, z))
                side->z = std::min(z, top.z);
        }
        // Between its top and bottom the ridge lies on the side photo's
        // profile, where that stands in front of the wings (the spline
        // alone bulges past a straight or hollow bridge and misses the
        // tip's rounding).
        if (m_profile) {
            const int row = int(std::floor(float(m_frame.sideHeight) - top.y / m_frame.ratio));
            if (row >= 0 && row < m_profile->Height() && m_profile->Left(row) >= 0) {
                const float z = (float(m_frame.sideCentre) - float(m_profile->Left(row))) * m_frame.ratio;
                if (z > std::max(l.z, r.z))
                    top.z = z;
            }
        }
        // Across, the nose rises from the face without an edge: from a
        // base kBaseWidth times as wide as its wings, on the face's
        // surface, it stands off the face by the ridge's height times
        // (1 - a^2)^2 (a from 0 at the ridge to 1 at the base), so it
        // leaves the cheek flat (no crease under side light) and is
        // rounded over the ridge.
        float ridgeFace = top.z;
        ShellFrontZ(m_shell, top.x, top.y, ridgeFace);
        const float height = std::max(top.z - ridgeFace, 0.0f);
        const CVertex mid = Lerp(l, r, 0.5f);
        CVertex baseLeft = Lerp(mid, l, kBaseWidth), baseRight = Lerp(mid, r, kBaseWidth);
        // Below the wings the base keeps their width down to the lip, so
        // the nose's underside slopes into the lip instead of ending in a
        // shelf.
        // (A little narrower than across the wings and closing in one point
        // at the bottom: the nose's widest and lowest corners are where
        // the face stitches it on, each best a single corner on the face.)
        if (s > 2.0f / 3 && s < 1) {
            const float half = kBelowWings * kBaseWidth * 0.5f * (v[1].x - v[3].x);
            baseLeft.x = std::min(baseLeft.x, mid.x - half);
            baseRight.x = std::max(baseRight.x, mid.x + half);
        }
        std::vector<CVertex> row(kAcross);
        for (int k = 0; k < kAcross; ++k) {
            const float a = float(2 * k - (kAcross - 1)) / float(kAcross - 1);
            CVertex p = Lerp(top, a < 0 ? baseLeft : baseRight, std::fabs(a));
            float face = p.z;
            if (!ShellFrontZ(m_shell, p.x, p.y, face))
                face = std::min(p.z, top.z);
            const float bump = (1 - a * a) * (1 - a * a);
            p.z = std::min(face + height * bump, std::max(top.z, face));
            CVertex out(p.x, p.y, p.z, 0, 1, 0, 0, 0, 0);
            out.u = p.z >= 0 ? (0.38f * p.x + float(int(width) / 2)) / width : 0;
            out.v = p.y / float(m_frame.frontHeight);
            row[size_t(k)] = out;
        }
        return row;
    };

    // Strips at tenths down to the tip, twice as close below it, where the
    // underside turns sharply into the lip.
    std::vector<float> edges;
    for (int k = 0; k <= 7; ++k)
        edges.push_back(0.1f * float(k));
    for (int k = 1; k <= 6; ++k)
        edges.push_back(0.7f + 0.05f * float(k));
    edges.back() = 1.0f;
    for (size_t strip = 0; strip + 1 < edges.size(); ++strip) {
        const std::vector<CVertex> a = crossRow(edges[strip]), b = crossRow(edges[strip + 1]);
        int index[4][3];
        bool fromA[4][3];
        for (int i = 1; i < kAcross - 1; i += 2) {
            BandCorners(strip % 2 != 0, i - 1, i, i + 1, i - 1, i, i + 1, index, fromA);
            for (int k = 0; k < 4; ++k) {
                const CVertex& c0 = fromA[k][0] ? a[index[k][0]] : b[index[k][0]];
                const CVertex& c1 = fromA[k][1] ? a[index[k][1]] : b[index[k][1]];
                const CVertex& c2 = fromA[k][2] ? a[index[k][2]] : b[index[k][2]];
                nose.AddFaceTriangle(0, CFaceTriangle::kMergedTag, c0, c1, c2);
            }
        }
    }
    return true;
}
