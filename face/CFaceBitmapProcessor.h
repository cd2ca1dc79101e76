// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of the pixel work that reads a head out of a photo: the magic
// wand that masks the background, measurements of the masked silhouette,
// the illumination correction of the face texture and the turn of a head
// about a vertical axis. Everything general comes from CBitmapProcessor;
// every measurement treats mask pixels (kMaskQuad, written by the magic
// wand) as outside the head. Stateless, like its base.

#include <cstdint>

#include "face/SilhouetteProfile.h"
#include "image/CBitmapProcessor.h"

class CFaceBitmapProcessor : public CBitmapProcessor {
public:
    // How far apart two quads are for the magic wand: 0 for equal or
    // parallel colours (up to the length rule), otherwise the angle between
    // them in radians, five times that when their lengths differ by more
    // than 80. Two grays are 5 apart when their lengths differ by more than
    // 80, else 0.
    static double ColorDistance(uint32_t a, uint32_t b);
    // Masks the region of pixels like the seed's (same alpha, 5 x distance
    // at most 0.35) that is 4-connected to the seed. A seed that is already
    // mask colour changes nothing.
    int MagicWand(CKXDib& image, int x, int y) const;
    // Distances from column x of row y to the nearest mask pixel at or left
    // of x (column 0 if none) and at or right of x (the width if none). Both
    // 0 when the pixel at x is masked or on failure.
    int RowExtent(const CKXDib& image, int y, int x, int& left, int& right) const;
    // The mean over all rows of the middle of each row's unmasked span.
    int FindCenterColumn(const CKXDib& image) const;
    // Boundaries of every row, scanning out from width / 2: the nearest
    // mask pixel at or left of it (column 1 at the least) and at or right
    // of it (column width - 1 at the most).
    int MeasureProfile(const CKXDib& image, SilhouetteProfile& profile) const;
    void FreeProfile(SilhouetteProfile& profile) const;
    // The wholly masked row just above the head, found by walking up from
    // the first row whose middle pixel is unmasked; -1 when there is none.
    int FindHeadTop(const CKXDib& image) const;
    // Evens out a left/right brightness slope of a masked face texture and
    // raises saturation by 5 %; unmasked pixels get alpha 0.
    int AdjustIllumination(CKXDib& image) const;
    // Turns a masked head photo by angle degrees about a vertical axis
    // through its centre column, treating each row's unmasked span as the
    // front half of a cylinder.
    int Turn(const CKXDib& source, CKXDib& destination, double angle) const;
};
