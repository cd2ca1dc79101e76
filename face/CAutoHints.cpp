// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CAutoHints.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "face/CFaceBitmapProcessor.h"
#include "face/CEarHint.h"
#include "face/CHeadOutline.h"
#include "face/CNoseHint.h"
#include "face/CPhotoCheck.h"
#include "face/CPhotoLevel.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "model/CVArray.h"

namespace {

struct Ear {
    bool found = false;
    int top = 0, bottom = 0;    // front rows
    int outer = 0, inner = 0;   // front columns
};

// An ear on one side of the front outline (sign -1: the image-left side,
// whose outward direction is toward smaller columns): the first jump out by
// at least three pixels between the given rows, and the first jump back in
// below it; the bump's outermost column, and the skull outline's column
// interpolated between the rows just above and below.
Ear FindEar(const CHeadOutline& o, int from, int to, int sign)
{
    auto edge = [&](int r) { return sign < 0 ? -o.Left(r) : o.Right(r); };   // larger = further out
    Ear ear;
    // A ragged mask edge jumps in by a few pixels here and there along the
    // ear too: the jump that ends the ear comes back to the skull line
    // above it (the jaw below lies inside it). Only where none does (a jaw
    // as wide as the skull) the first jump back in ends it.
    for (int pass = 0; pass < 2 && !ear.found; ++pass) {
        for (int r = std::max(from, o.Top() + 2); r < to && !ear.found; ++r) {
            if (o.Left(r) < 0 || o.Left(r - 2) < 0 || edge(r) - edge(r - 2) < 3)
                continue;
            for (int b = r + 4; b < to + 40 && b + 2 < o.Height(); ++b) {
                if (o.Left(b + 2) < 0 || edge(b) - edge(b + 2) < 3 || (pass == 0 && edge(b + 2) > edge(r - 2) + 2))
                    continue;
                // A lobe tapering in a pixel or so a row can give a small
                // jump before the lobe ends: where the outline jumps back in
                // by twice as much within the next rows, that is the ear's
                // end.
                for (int k = b + 1, drop = edge(b) - edge(b + 2); k <= b + 10 && k + 2 < o.Height(); ++k)
                    if (o.Left(k + 2) >= 0 && edge(k) - edge(k + 2) >= 2 * drop) {
                        b = k;
                        drop = edge(k) - edge(k + 2);
                    }
                // The outline may step out and in over a few rows (the top of
                // the helix, the lobe): the ear's first and last rows are where
                // the step between neighbouring rows is largest. The box runs
                // from the first row's top edge to the last row's bottom edge.
                auto step = [&](int row) { return o.Left(row) < 0 || o.Left(row - 1) < 0 ? 0 : edge(row) - edge(row - 1); };
                int first = r, last = b;
                for (int k = r - 2; k <= r + 1; ++k)
                    if (step(k) > step(first))
                        first = k;
                for (int k = b; k <= b + 4 && k + 1 < o.Height(); ++k)
                    if (-step(k + 1) > -step(last + 1))
                        last = k;
                ear.found = true;
                ear.top = first;
                ear.bottom = last + 1;
                break;
            }
        }
    }
    if (!ear.found)
        return ear;
    // Columns as pixel edges: a left outline column is its pixel's left
    // edge, a right one its pixel's right edge. The skull goes on down
    // behind the ear as it runs just above it (below the ear the jaw and
    // neck narrow).
    int out = edge(ear.top);
    for (int r = ear.top; r < ear.bottom; ++r)
        out = std::max(out, edge(r));
    const int skull = edge(ear.top - 1);
    ear.outer = sign < 0 ? -out : out + 1;
    ear.inner = sign < 0 ? -skull : skull + 1;
    return ear;
}

std::unique_ptr<CVArray> EarPoints(const Ear& ear, const CHeadOutline& side, float sideCentre, float ratio)
{
    const float left = float(std::min(ear.outer, ear.inner)), right = float(std::max(ear.outer, ear.inner));
    const float top = float(ear.top), bottom = float(ear.bottom);
    // Side rows of the front rows, and the ear's depth about the centre.
    const float sTop = top / ratio, sBottom = bottom / ratio, h = sBottom - sTop;
    // A little in front of the head's centre column, by a twenty-fifth of
    // the head's depth at the ear.
    const int middle = std::clamp(int((sTop + sBottom) / 2), 0, side.Height() - 1);
    const float depth = side.Left(middle) >= 0 ? float(side.Right(middle) - side.Left(middle)) : 0;
    const float centre = sideCentre - 0.04f * depth;
    const float front = centre - 0.25f * h, back = centre + 0.25f * h;
    auto points = std::make_unique<CVArray>();
    for (const auto& [x, y] : { std::pair { left, top }, { right, top }, { right, bottom }, { left, bottom } })
        points->Add(CVertex(x, y, 0, 0, 0, 0, 0, 0, 0));
    // The helix tops the ear over its middle, the lobe hangs nearer the
    // front; the front edge runs from a third of the height to three
    // quarters (the tragus to the lobe).
    const float third = h / 3;
    const float mid = (front + back) / 2, lobe = front + 0.3f * (back - front);
    for (const auto& [z, sy] : { std::pair { front, sTop + third }, { mid, sTop }, { back, sTop + third }, { lobe, sBottom },
                                 { front, sTop + 0.73f * h } })
        points->Add(CVertex(0, 0, z, sy, 0, 0, 0, 0, 0));
    return points;
}

} // namespace

bool CAutoHints::Place(const CKXDib& front, const CKXDib& side, CNoseHint& nose, CEarHint& firstEar, CEarHint& secondEar) const
{
    // A profile facing right is read as its mirror image, and the side
    // points are put back on the photo as it is shown.
    if (CPhotoCheck::Check(front, side).MirrorSide()) {
        CKXDib mirrored;
        if (!mirrored.CopyFrom(side) || !CBitmapProcessor().Mirror(mirrored)
            || !PlaceLeftFacing(front, mirrored, nose, firstEar, secondEar))
            return false;
        const float width = float(side.GetWidth());
        nose.MirrorSide(width);
        firstEar.MirrorSide(width);
        secondEar.MirrorSide(width);
        return true;
    }
    return PlaceLeftFacing(front, side, nose, firstEar, secondEar);
}

bool CAutoHints::PlaceLeftFacing(const CKXDib& front, const CKXDib& side, CNoseHint& nose, CEarHint& firstEar,
    CEarHint& secondEar) const
{
    // A leaning head is read upright (the ears then share their rows, as
    // they do in the side photo) and the points are put back on the photo
    // as it is.
    CPhotoLevel level;
    CKXDib upright;
    if (!level.Measure(front) || !level.Level(front, upright))
        return false;
    if (!PlaceUpright(upright, side, nose, firstEar, secondEar))
        return false;
    level.Unmap(nose, 5);
    level.Unmap(firstEar, 4);
    level.Unmap(secondEar, 4);
    return true;
}

bool CAutoHints::PlaceUpright(const CKXDib& front, const CKXDib& side, CNoseHint& nose, CEarHint& firstEar,
    CEarHint& secondEar) const
{
    CHeadOutline f, s;
    if (!f.Make(front, true) || !s.Make(side, true))
        return false;
    const CFaceBitmapProcessor bp;
    const float ratio = float(front.GetHeight()) / float(side.GetHeight());
    const int top = f.Top(), neck = f.Neck();
    const int span = neck - top;
    if (span < 20)
        return false;
    auto sideRow = [&](float frontRow) { return std::clamp(int(std::lround(frontRow / ratio)), 0, s.Height() - 1); };
    auto profile = [&](int row) { return s.Left(row) < 0 ? s.Width() : s.Left(row); };   // smaller = further forward

    // The nose tip: the most forward profile point in the middle of the face.
    int tip = -1;
    for (int r = sideRow(float(top) + 0.35f * float(span)); r <= sideRow(float(top) + 0.7f * float(span)); ++r)
        if (s.Left(r) >= 0 && (tip < 0 || profile(r) < profile(tip)))
            tip = r;
    if (tip < 0)
        return false;
    // The tip is the middle of the rows that stand as far forward, give or
    // take a pixel (a ragged mask edge grows a pixel here, notches one
    // there), near the most forward one.
    {
        const int most = profile(tip);
        int upper = tip, lower = tip;
        for (int r = std::max(0, tip - 8); r <= std::min(s.Height() - 1, tip + 8); ++r)
            if (s.Left(r) >= 0 && profile(r) <= most + 1) {
                upper = std::min(upper, r);
                lower = std::max(lower, r);
            }
        tip = (upper + lower) / 2;
    }
    const int sideSpan = std::max(1, int(float(span) / ratio));
    // The bridge and the base: the deepest profile points above and below.
    int bridge = tip, base = tip;
    for (int r = tip - 8; r >= std::max(0, tip - sideSpan / 5); --r)
        if (profile(r) > profile(bridge))
            bridge = r;
    for (int r = tip + 4; r <= std::min(s.Height() - 1, tip + sideSpan / 8); ++r)
        if (profile(r) > profile(base))
            base = r;
    // A lip that slopes back (a head bowed forward) is deepest well below
    // the nose: the base is then the corner under the nose's underside,
    // where the profile stops receding by four pixels or more over three
    // rows, or the deepest of the few rows after it.
    {
        auto recedes = [&](int r) { return profile(r) - profile(r - 3) >= 4; };
        int corner = tip + 1;
        while (corner < base && !recedes(corner))
            ++corner;
        while (corner < base && recedes(corner + 1))
            ++corner;
        if (base > corner + 3) {
            base = corner;
            for (int r = corner + 1; r <= corner + 3; ++r)
                if (profile(r) > profile(base))
                    base = r;
        }
    }
    if (bridge == tip || base == tip)
        return false;
    // The bridge in the middle of its deepest rows, give or take a pixel
    // (the bridge is shallow: one notch of a ragged edge would be the
    // deepest row), near the deepest one; the base on the first of them,
    // the corner where the nose's underside meets the lip.
    {
        const int deepest = profile(bridge);
        int upper = bridge, lower = bridge;
        for (int r = std::max(0, bridge - 8); r <= std::min(tip - 8, bridge + 8); ++r)
            if (s.Left(r) >= 0 && profile(r) >= deepest - 1) {
                upper = std::min(upper, r);
                lower = std::max(lower, r);
            }
        bridge = (upper + lower + 1) / 2;
    }

    // Across: the front outline's middle over the face rows.
    long long sum = 0;
    int rows = 0;
    for (int r = int(float(bridge) * ratio); r <= int(float(base) * ratio); ++r)
        if (f.Left(r) >= 0) {
            sum += f.Left(r) + f.Right(r);
            rows += 2;
        }
    const float axis = rows ? float(sum) / float(rows) : float(bp.FindCenterColumn(f.Masked()));
    const float fTop = float(bridge) * ratio, fBottom = float(base) * ratio, fTip = float(tip) * ratio;
    const float half = 0.28f * (fBottom - fTop);
    // The wings, at the widest part of the nostrils, lie most of the way
    // down from the bridge to the base.
    const float wingZ = float(profile(bridge)) + 0.85f * float(profile(base) - profile(bridge));
    const float wingSide = float(bridge) + 0.85f * float(base - bridge);
    const float wingFront = wingSide * ratio;
    auto nosePoints = std::make_unique<CVArray>();
    nosePoints->Add(CVertex(axis, fTop, float(profile(bridge)), float(bridge), 0, 0, 0, 0, 0));
    nosePoints->Add(CVertex(axis + half, wingFront, wingZ, wingSide, 0, 0, 0, 0, 0));
    nosePoints->Add(CVertex(axis, fBottom, float(profile(base)), float(base), 0, 0, 0, 0, 0));
    nosePoints->Add(CVertex(axis - half, wingFront, wingZ, wingSide, 0, 0, 0, 0, 0));
    nosePoints->Add(CVertex(axis, fTip, float(profile(tip)), float(tip), 0, 0, 0, 0, 0));

    // Ears: bumps of the front outline between the brow and the mouth.
    const int from = int(fTop) - int(0.15f * float(span)), to = int(fBottom) + int(0.1f * float(span));
    Ear ears[2] = { FindEar(f, from, to, -1), FindEar(f, from, to, +1) };
    for (int k = 0; k < 2; ++k) {
        if (ears[k].found)
            continue;
        // Beside the nose, just outside the outline.
        Ear& e = ears[k];
        e.top = int(fTop);
        e.bottom = int(fBottom) + 5;
        const int mid = (e.top + e.bottom) / 2;
        e.inner = k == 0 ? f.Left(mid) + 4 : f.Right(mid) - 4;
        e.outer = k == 0 ? f.Left(mid) - 12 : f.Right(mid) + 12;
    }
    const float sideCentre = float(bp.FindCenterColumn(s.Masked()));
    nose.SetPointList(std::move(nosePoints));
    firstEar.SetPointList(EarPoints(ears[0], s, sideCentre, ratio));
    secondEar.SetPointList(EarPoints(ears[1], s, sideCentre, ratio));
    return true;
}
