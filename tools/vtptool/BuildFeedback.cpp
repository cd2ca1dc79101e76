// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/BuildFeedback.h"

#include <cstdlib>

#include "face/CFaceBitmapProcessor.h"
#include "image/CKXDib.h"

// Sums |left − right| and left + right over the rows whose extent stays inside the picture; for
// example, one row with left 40 and right 60 gives 20 / 100 = 0.2.
double OutlineAsymmetry(const CKXDib& photo)
{
    if (photo.GetWidth() < 8 || photo.GetHeight() < 8)
        return -1;
    // The background is masked from the corners, as the builder does.
    CKXDib masked;
    masked.CopyFrom(photo);
    const CFaceBitmapProcessor bp;
    const int w = masked.GetWidth(), h = masked.GetHeight();
    // The wand is started at both top corners, at (1, 1) and (w − 2, 1).
    bp.MagicWand(masked, 1, 1);
    bp.MagicWand(masked, w - 2, 1);
    const int centre = bp.FindCenterColumn(masked);
    if (centre <= 0 || centre >= w)
        return -1;
    double uneven = 0, wide = 0;
    int rows = 0;
    for (int y = 0; y < h; ++y) {
        int left = 0, right = 0;
        bp.RowExtent(masked, y, centre, left, right);
        // Rows reaching the picture's edge are shoulders or background.
        if (left <= 0 || right <= 0 || centre - left <= 0 || centre + right >= w)
            continue;
        uneven += std::abs(left - right);
        wide += left + right;
        ++rows;
    }
    // At least an eighth of the rows must count: a photo 400 rows high needs 50.
    if (rows < h / 8 || wide <= 0)
        return -1;
    return uneven / wide;
}

bool SideLooksFrontal(const CKXDib& front, const CKXDib& side)
{
    const double f = OutlineAsymmetry(front), s = OutlineAsymmetry(side);
    // The side must have been measured and come out below 0.12; if the front could not be
    // measured, that alone decides.
    return s >= 0 && s < 0.12 && (f < 0 || s <= f);
}
