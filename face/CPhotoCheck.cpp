// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CPhotoCheck.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "face/CFaceBitmapProcessor.h"
#include "face/CHeadFrame.h"
#include "image/CKXDib.h"

CPhotoCheck::Outline CPhotoCheck::Measure(const CKXDib& photo)
{
    Outline out;
    if (photo.GetWidth() < 8 || photo.GetHeight() < 8 || photo.GetBitsPerPixel() != 32)
        return out;
    CKXDib masked;
    if (!masked.CopyFrom(photo))
        return out;
    const CFaceBitmapProcessor bp;
    const int w = masked.GetWidth(), h = masked.GetHeight();
    bp.MagicWand(masked, 1, 1);
    bp.MagicWand(masked, w - 2, 1);
    const int centre = bp.FindCenterColumn(masked);
    if (centre <= 0 || centre >= w)
        return out;

    // Each row's outermost head pixels; rows reaching the picture's edge
    // are shoulders or background.
    std::vector<int> first(size_t(h), -1), last(size_t(h), -1);
    for (int y = 0; y < h; ++y) {
        int a = 0, b = w - 1;
        while (a < w && CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(masked, a, y)))
            ++a;
        while (b > a && CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(masked, b, y)))
            --b;
        if (a < w && a > 0 && b < w - 1) {
            first[size_t(y)] = a;
            last[size_t(y)] = b;
        }
    }

    double uneven = 0, wide = 0;
    int rows = 0, top = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        int left = 0, right = 0;
        bp.RowExtent(masked, y, centre, left, right);
        if (first[size_t(y)] >= 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
        if (left <= 0 || right <= 0 || centre - left <= 0 || centre + right >= w)
            continue;
        uneven += std::abs(left - right);
        wide += left + right;
        ++rows;
    }
    if (rows < h / 8 || wide <= 0 || top < 0)
        return out;
    out.asymmetry = uneven / wide;

    // The skull: the widest row in the top 30 % of the head; the neck: the
    // narrowest row from 35 to 75 % of the way down.
    const int span = bottom - top;
    auto width = [&](int y) { return first[size_t(y)] < 0 ? -1 : last[size_t(y)] - first[size_t(y)]; };
    int skull = top;
    for (int y = top; y <= top + 3 * span / 10; ++y)
        if (width(y) > width(skull))
            skull = y;
    int neck = -1;
    for (int y = top + 35 * span / 100; y <= top + 3 * span / 4; ++y)
        if (width(y) > 0 && (neck < 0 || width(y) < width(neck)))
            neck = y;
    if (width(skull) <= 0 || neck < 0)
        return out;
    const double middle = 0.5 * (first[size_t(skull)] + last[size_t(skull)]);
    out.drift = (0.5 * (first[size_t(neck)] + last[size_t(neck)]) - middle) / width(skull);

    // The face's side: from the brow to the neck a profile's outline bends
    // in and out round the nose, the lips and the chin where the back of
    // the head runs in one smooth curve. Each edge's bends are summed at a
    // step of a thirty-second of the head (finer ones are the mask's edge).
    const CHeadFrame::Head head = CHeadFrame::Find(masked);
    if (head.Found()) {
        const int span = head.Height(), step = std::max(2, span / 32);
        double bendLeft = 0, bendRight = 0;
        for (int y = head.crown + span / 4; y < head.neck && y + step < h; ++y) {
            const size_t a = size_t(y - step), b = size_t(y), c = size_t(y + step);
            if (first[a] < 0 || first[b] < 0 || first[c] < 0)
                continue;
            bendLeft += std::abs(first[a] - 2 * first[b] + first[c]);
            bendRight += std::abs(last[a] - 2 * last[b] + last[c]);
        }
        if (bendLeft + bendRight > 0)
            out.face = std::log((bendLeft + 1) / (bendRight + 1));
    }
    return out;
}

CPhotoCheck::View CPhotoCheck::Classify(const CKXDib& photo)
{
    const Outline o = Measure(photo);
    if (o.asymmetry < 0)
        return kUnknown;
    // A lopsided outline is a profile; which way it looks, its face says
    // (the neck's drift follows the head's tilt and the collar too). Not
    // told apart clearly enough, it is not guessed.
    if (std::fabs(o.drift) >= kProfileDrift || o.asymmetry >= kProfileAsymmetry) {
        if (o.face >= kFaceBends)
            return kFacingLeft;
        if (o.face <= -kFaceBends)
            return kFacingRight;
        return kUnknown;
    }
    return kFront;
}

CPhotoCheck::Verdict CPhotoCheck::Check(const CKXDib& front, const CKXDib& side)
{
    Verdict v;
    v.front = Classify(front);
    v.side = Classify(side);
    return v;
}

std::string CPhotoCheck::Warning(const Verdict& verdict)
{
    if (verdict.Swapped())
        return "The front photo shows the head from the side and the side photo from the front: are the photos "
               "swapped?";
    if (verdict.TwoFronts())
        return "Both photos show the head from the front: the side photo should show it in profile, facing left.";
    if (verdict.TwoSides())
        return "Both photos show the head in profile: the front photo should show the face straight on.";
    if (verdict.MirrorSide())
        return "The side photo shows the head facing right: it was mirrored to face left.";
    return {};
}
