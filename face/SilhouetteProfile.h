// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The measured silhouette of a masked photo, filled by
// CFaceBitmapProcessor::MeasureProfile and emptied by FreeProfile. The caller
// owns the record; the image it points to is not owned.

#include <vector>

#include "image/CRect.h"

class CKXDib;

struct SilhouetteProfile {
    // Always (0, 0, width, height).
    CRect frame;
    // width / 2 and height / 2 (integer halves).
    int centreX = 0;
    int centreY = 0;
    // left: smallest left boundary column, right: largest right boundary
    // column over all rows; top 0, bottom the height.
    CRect bound;
    // Per top-down row: centre x - left boundary column, and right boundary
    // column - centre x.
    std::vector<int> leftExtents;
    std::vector<int> rightExtents;
    const CKXDib* image = nullptr;
};
