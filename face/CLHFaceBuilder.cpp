// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CLHFaceBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "face/CFaceBitmapProcessor.h"
#include "face/CShellRows.h"
#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "model/CFaceDescription.h"
#include "base/CProgressSink.h"
#include "model/CVArray.h"

namespace {

float Distance(const CVertex& a, const CVertex& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool Same(const CVertex& a, const CVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

CVertex At(float x, float y, float z) { return CVertex(x, y, z, 0, 0, 0, 0, 0, 0); }

} // namespace

CLHFaceBuilder::CLHFaceBuilder()
{
    m_baseShape = 1.65f;
    m_shape = m_baseShape;
}

void CLHFaceBuilder::SetHints(CNoseHint* nose, CEarHint* firstEar, CEarHint* secondEar, CHairHint* frontHair,
                              CHairHint* sideHair)
{
    CFaceBuilder::SetHints(nose, firstEar, secondEar);
    m_frontHair = frontHair;
    m_sideHair = sideHair;
}

int CLHFaceBuilder::BuildShell(CFaceDescription* description, CProgressSink* progress)
{
    return BuildShell(description, progress, -1, -1);
}

void CLHFaceBuilder::CutHintAreas(CKXDib& front, CKXDib& side) const
{
    CVArray points;
    if (m_nose && m_nose->GetPoints(points, 0, front.GetHeight(), side.GetHeight()) && points.GetSize() >= 5) {
        std::vector<float> polygon;
        for (int i : { 0, 1, 2, 4 })
            polygon.insert(polygon.end(), { points[i].z, points[i].sideY });
        CutPolygon(side, polygon);
    }
    // Hair over an ear stays: the shell must keep its width there.
    const std::unique_ptr<CKXDib> hair = m_frontHair ? m_frontHair->ToMask(true) : nullptr;
    for (const CEarHint* ear : { m_firstEar, m_secondEar }) {
        points.RemoveAll();
        if (ear && ear->GetPoints(points, 0, front.GetHeight(), side.GetHeight()) && points.GetSize() >= 4) {
            std::vector<float> polygon;
            for (int i = 0; i < 4; ++i)
                polygon.insert(polygon.end(), { points[i].x, points[i].y });
            CutPolygon(front, polygon, hair.get(), m_frontCrop);
        }
    }
}

int CLHFaceBuilder::BuildShell(CFaceDescription* description, CProgressSink* progress, int frontCrop, int sideCrop)
{
    if (!description || !m_front || !m_side || m_front->IsEmpty() || m_side->IsEmpty()
        || m_front->GetBitsPerPixel() != 32 || m_side->GetBitsPerPixel() != 32 || !m_frontHair || !m_sideHair)
        return 0;
    m_frontCrop = std::max(frontCrop, 0);
    sideCrop = std::max(sideCrop, 0);
    CKXDib front, side;
    if (!PrepareShell(description, front, side, progress))
        return 0;

    const int hF = m_frontHeight, hS = m_sideHeight;
    // A row whose pixel on the centre column is background (the top of a
    // leaning crown) is measured about its own middle, which lies shift
    // columns off the axis; the ring moves there, as in the plain shell.
    auto extent = [&](const CKXDib& image, int y, int centre, int& a, int& b, int* shift = nullptr) {
        a = b = 0;
        if (shift)
            *shift = 0;
        if (y >= 0 && y < image.GetHeight())
            CShellRows::HeadExtent(image, y, centre, a, b, shift);
    };
    auto row = [](float t, int height) { return int(std::floor(t * float(height))); };
    // Each photo's rows measured once; the crown's first rows mended to
    // the arc of the top of the head where a ragged edge throws them off
    // (a photo with a clean edge: to their outermost pixels).
    std::vector<int> lw(size_t(hF) + 1, 0), rw(size_t(hF) + 1, 0), across(size_t(hF) + 1, 0);
    std::vector<int> fd(size_t(hS) + 1, 0), bd(size_t(hS) + 1, 0), along(size_t(hS) + 1, 0);
    for (int y = 0; y < hF; ++y)
        extent(front, y, m_frontCentre, lw[size_t(y)], rw[size_t(y)], &across[size_t(y)]);
    for (int y = 0; y < hS; ++y)
        extent(side, y, m_sideCentre, fd[size_t(y)], bd[size_t(y)], &along[size_t(y)]);
    CShellRows::MendCrownRows(front, m_frontRagged, m_frontCentre, lw, rw, across);
    CShellRows::MendCrownRows(side, m_sideRagged, m_sideCentre, fd, bd, along);
    auto at = [](const std::vector<int>& list, int y) { return y >= 0 && y < int(list.size()) ? list[size_t(y)] : 0; };
    float laterTop = -1;
    const auto hasHead = CShellRows::HeadRows(lw, rw, hF, fd, bd, hS, &laterTop);
    // The rings as the plain shell places them, so the crown closes round
    // on the photos' top row; each ring carries its row's outline at the
    // row's middle and passes through the hairline there.
    // Where the profile bends sharply (round the chin, the lips) a ring
    // goes in between, as in the plain shell.
    std::vector<int> ahead(size_t(hS) + 1, 0), behind(size_t(hS) + 1, 0);
    for (int y = 0; y < hS; ++y)
        extent(side, y, m_sideCentre, ahead[size_t(y)], behind[size_t(y)]);
    const std::vector<float> heights = ShellHeights(hasHead, ahead, behind, laterTop);
    const float sideTop = CShellRows::SideTopEdge(fd, bd, m_ratio);
    auto spec = [&](float t, bool closed) {
        const int yF = row(t, hF);
        const float shape = m_shape - 0.75f * m_shape * std::max(t - 0.6f, 0.0f);
        RingSpec r { CShellRows::RingHeight(yF, hF, closed, sideTop), float(at(lw, yF)), float(at(rw, yF)),
                     CShellRows::SideRowValue(fd, yF, m_ratio) * m_ratio, CShellRows::SideRowValue(bd, yF, m_ratio) * m_ratio, shape };
        // A side photo column further right lies further back.
        r.shiftX = float(at(across, yF));
        r.shiftZ = -CShellRows::SideRowValue(along, yF, m_ratio) * m_ratio;
        if (closed)
            r.leftWidth = r.rightWidth = r.frontDepth = r.backDepth = 0;
        return r;
    };
    auto hairRing = [&](float t, bool closed, int slice) {
        const RingSpec r = spec(t, closed);
        if (closed)
            return BuildRing(r);
        return BuildHairRing(r, ReadHair(r, row(t, hF), row(t, hS), sideCrop, slice > 0));
    };
    int slice = 0;
    for (size_t k = 0; k + 1 < heights.size(); ++k) {
        Report(progress, 10 + int(30 * heights[k]));
        AddBand(*description, hairRing(heights[k], k == 0, slice), hairRing(heights[k + 1], k + 2 == heights.size(), slice),
            slice);
        ++slice;
    }
    return 1;
}

CLHFaceBuilder::HairRing CLHFaceBuilder::ReadHair(const RingSpec& spec, int frontRow, int sideRow, int sideCrop,
                                                  bool any) const
{
    auto clampValue = [](int v) { return v < -1 ? -1 : v; };
    int frontLeftInner = -1, frontRightInner = -1, sideLeftOuter = -1, sideRightInner = -1;
    if (any) {
        // Spans count rows from the bottom of the photo as it was when the
        // hairline was drawn, before the crop.
        frontLeftInner = clampValue(m_frontHair->GetLeftSpan(frontRow + m_frontCrop, true).second);
        frontRightInner = clampValue(m_frontHair->GetRightSpan(frontRow + m_frontCrop, true).first);
        auto scaled = [&](int v) { return v < 0 ? -1 : int(float(v) * m_ratio); };
        sideLeftOuter = scaled(clampValue(m_sideHair->GetLeftSpan(sideRow + sideCrop, true).first));
        sideRightInner = scaled(clampValue(m_sideHair->GetRightSpan(sideRow + sideCrop, true).first));
    }
    auto point = [&](int x, float xSign, int z, float zSign) {
        HairPoint h;
        h.hasX = x >= 0;
        h.hasZ = z >= 0;
        h.p = At(h.hasX ? xSign * float(x) : -1.0f, spec.y, h.hasZ ? zSign * float(z) : -1.0f);
        return h;
    };
    HairRing ring;
    ring.points[0] = point(frontLeftInner, -1, sideLeftOuter, 1);
    ring.points[1] = point(frontLeftInner, -1, sideRightInner, -1);
    ring.points[2] = point(frontRightInner, 1, sideLeftOuter, 1);
    ring.points[3] = point(frontRightInner, 1, sideRightInner, -1);
    return ring;
}

CFaceBuilder::Ring CLHFaceBuilder::BuildHairRing(const RingSpec& spec, HairRing hair) const
{
    const float y = spec.y;
    CVertex back = At(0, y, -spec.backDepth), front = At(0, y, spec.frontDepth);
    CVertex left = At(-spec.leftWidth, y, 0), right = At(spec.rightWidth, y, 0);
    Ring ring(kRingPoints);

    // One half: from axis point A through hair point H1 to side point S,
    // then through H2 to axis point B. isLeft: A is the back, B the front.
    auto half = [&](bool isLeft, int firstColumn, CVertex a, CVertex& side, CVertex b, HairPoint h1, HairPoint h2,
                    float shape1, float shape2) {
        HairPoint& frontHair = isLeft ? h2 : h1;
        HairPoint& backHair = isLeft ? h1 : h2;
        auto quadrantCorner1 = [&] { return At(side.x, y, a.z); };
        auto quadrantCorner2 = [&] { return At(side.x, y, b.z); };
        if (frontHair.hasZ == backHair.hasZ || !frontHair.hasX || !backHair.hasX) {
            const bool onSide = isLeft ? frontHair.p.x < 0 : frontHair.p.x > 0;
            if (frontHair.hasX && onSide && frontHair.hasZ && frontHair.p.z == 0)
                frontHair.p.z = 0.001f;
            auto replace = [&](HairPoint& h, bool first) {
                const bool isBack = &h == &backHair;
                const bool backSide = isBack && ((h.hasZ && h.p.z < 0) || (isLeft && !h.hasZ));
                if (h.p.x == 0 || h.p.z == 0 || !h.hasX || backSide) {
                    h.p = first ? CurvePoint(a, side, quadrantCorner1(), shape1, 0.85f)
                                : CurvePoint(side, b, quadrantCorner2(), shape2, 0.15f);
                    h.hasX = h.hasZ = true;
                }
                if (!h.hasZ) {
                    h.p.z = 0;
                    h.hasZ = true;
                }
            };
            replace(h1, true);
            replace(h2, false);
        } else if (!frontHair.hasZ) {
            // Only the back point reaches the side photo's hairline: the side
            // point takes its x and the front point sits at the side.
            std::swap(side.x, backHair.p.x);
            frontHair.p.z = 0;
        }
        // Quadrant from p through h to q with its corners.
        auto through = [&](int column, const CVertex& p, const CVertex& h, const CVertex& q, const CVertex& c1,
                           const CVertex& c2, float shape) {
            const float d1 = Distance(h, p), d2 = Distance(q, h);
            const float r = (Same(p, h) || Same(h, q) || Same(p, q) || d1 + d2 == 0) ? 8.0f : 32 * d1 / (d1 + d2);
            for (int k = 1; k < 16; ++k) {
                const float u = 32.0f * float(k) / 16;
                CVertex v = u < r ? CurvePoint(p, h, c1, shape, u / r) : CurvePoint(h, q, c2, shape, (u - r) / (32 - r));
                v.y = y;
                ring[column + k] = v;
            }
        };
        ring[firstColumn] = a;
        ring[firstColumn + 16] = side;
        through(firstColumn, a, h1.p, side, At(h1.p.x, a.y, a.z), At(side.x, a.y, h1.p.z), shape1);
        through(firstColumn + 16, side, h2.p, b, At(side.x, side.y, h2.p.z), At(h2.p.x, side.y, b.z), shape2);
    };
    half(true, 0, back, left, front, hair.points[1], hair.points[0], m_shape, spec.frontShape);
    half(false, 32, front, right, back, hair.points[2], hair.points[3], spec.frontShape, m_shape);
    for (CVertex& v : ring) {
        v.x += spec.shiftX;
        v.z += spec.shiftZ;
    }
    return ring;
}
