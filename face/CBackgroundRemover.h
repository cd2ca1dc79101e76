// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the head (with neck and shoulders as far as the photo shows them) in
// a front or side photo taken against any background, and masks everything
// else in the mask colour, as the magic wand does by hand.
//
// In a front photo a face detector finds the face anywhere in the photo;
// the search then runs on the part of the photo a head and shoulders fill
// around it, the rest is background. Without a face (a side photo, or none
// found) it runs around the largest skin-coloured region when that lies
// away from the middle, else on the whole photo, the head looked for where
// it stands in a portrait (the middle of the upper half).
//
// The search runs on a copy of at most kWorkSide pixels a side: a graph cut
// over colour models of head and background (OpenCV's GrabCut). The head's
// model starts from the face (or the portrait's seed) alone, the
// background's from bands along the top and sides. A front photo whose
// first cut kept no shoulders is cut again with the shoulders' region
// offered as head.
// Where the head's and the background's colours round the cut's outline
// are too alike for those models (a wall of skin's colour), the outline is
// cut again near itself on a copy of at most 512 pixels a side,
// against colour models learnt round each pixel from the head and the
// background beside it (a plain wall is told from skin by a level or two).
// The cut is then brought to the photo's size and its edge decided again
// pixel by pixel at full size, against the colours found on either side;
// a pixel mixing head and background goes to the background, so the kept
// edge lies on the person. Background left on a profile's crown goes last
// (CCrownTrim).

#include <cstdint>
#include <vector>

#include "image/CRect.h"

class CKXDib;

class CBackgroundRemover {
public:
    enum class View { Front, Side };
    // The side of the copy the cut runs on.
    static constexpr int kWorkSide = 320;

    struct Found {
        CRect head;   // the kept pixels' bounding box
        CRect frame;  // the crop proposed around the head
        bool secondCut = false; // a front photo cut again for its shoulders
    };

    // One byte per photo pixel, top-down rows, 1 for the head, 0 for the
    // background. False when the photo is not a usable 32-bit picture or
    // no head stands out (too little or too much kept, or nothing kept
    // where a head stands).
    bool FindHead(const CKXDib& photo, View view, std::vector<uint8_t>& mask, Found& found) const;
    // FindHead, then every background pixel becomes the mask colour. The
    // photo is unchanged when it returns false.
    bool Remove(CKXDib& photo, View view, Found* found = nullptr) const;

    // Whether the photo's background is already the mask colour: most of
    // its edge pixels are mask colour.
    static bool HasMaskedBackground(const CKXDib& photo);
    // The crop proposed around a head's box in a photo of w x h: the box
    // widened by a fifth of its height at the top and sides (the bottom
    // kept), clipped to the photo.
    static CRect FrameAround(const CRect& head, int w, int h);
};
