// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One triangle of a face description: three full points (position, texture
// coordinates, side-view height) and the builder's tag for it.

#include "model/CVertex.h"

class CFaceTriangle {
public:
    // Triangles stitched in from a face or ear part carry this tag.
    static constexpr int kMergedTag = 32;

    CFaceTriangle() = default;
    CFaceTriangle(int tag, const CVertex& c1, const CVertex& c2, const CVertex& c3)
        : corners { c1, c2, c3 }
        , tag(tag)
    {
    }

    CVertex corners[3];
    int tag = 0;
};
