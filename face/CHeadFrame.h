// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Head and shoulders framed alike in every photo: the crown, the neck and
// the head's middle read from a photo's head pixels (its background in
// the mask colour, or a mask), the crop a portrait of head and shoulders
// makes around them (the crown near the top, the bust cut below the
// shoulders, as the bundled sample's photos show them), and a front and a
// side photo cut to that crop and brought to one scale, so that the crown
// and the neck lie on the same rows of both.
//
// A phone's photo shows the person to the waist; cut this way the shell is
// a head on its shoulders, and two photos taken from different distances
// or heights give one head. Pure functions: the photo dialog, vtptool
// build and vtptool mask call the same ones.

#include <cstdint>
#include <vector>

#include "image/CRect.h"

class CKXDib;

class CHeadFrame {
public:
    struct Head {
        int crown = -1;  // the first row of the head
        int neck = -1;   // the middle of the neck's rows, between the head and the shoulders
        int centre = -1; // the middle of the neck's row, in columns
        int bottom = -1; // the last row the person shows on
        bool Found() const { return crown >= 0 && neck > crown; }
        int Height() const { return neck - crown; }
    };
    // Above the crown and below it, in crown-to-neck heights: the sample's
    // front photo has the crown 0.21 of it below the top and the bust's
    // bottom 1.85 of it below the crown.
    static constexpr double kAbove = 0.2, kBelow = 1.85;
    // A profile's neck lies this much further below its crown than a
    // front view's, in the front's crown-to-neck heights (the jaw hides its
    // upper part from the side): what FramePair brings to one height.
    static constexpr double kProfileNeck = 1.24;

    // The head of a mask (one byte a pixel, top-down rows, non-zero for the
    // person); not found when no head of a dozen rows stands out. A
    // profile's head is told from a tuft of background on its crown also by
    // what lies below it (shoulders no deeper than the head).
    static Head Find(const std::vector<uint8_t>& mask, int width, int height, bool profile = false);
    // The same for a photo whose background is the mask colour.
    static Head Find(const CKXDib& masked, bool profile = false);
    // The head-and-shoulders crop of a photo of width x height: kAbove
    // above the crown to kBelow below it, as wide as it is high about the
    // head's middle, clipped to the photo. Empty for a head not found.
    static CRect Frame(const Head& head, int width, int height);

    // Whether a masked photo shows head and shoulders already: its crop
    // keeps at least kFramedShare of its rows (a tight crop, the sample's
    // photos).
    static constexpr double kFramedShare = 0.85;
    static bool IsFramed(const CKXDib& masked, bool profile = false);

    // What FramePair did: each photo's crop in its own pixels, and the
    // factor each was scaled by.
    struct Pair {
        CRect front, side;
        double frontScale = 1, sideScale = 1;
    };
    // Cuts both masked photos to head and shoulders in the same
    // proportions of their heads (as far as both photos reach) and scales
    // them so that both are at most maxHeight rows and the side's head is
    // as high as the front's. False, with the photos untouched, when a
    // photo shows no head.
    static bool FramePair(CKXDib& front, CKXDib& side, int maxHeight, Pair* done = nullptr);
    // A masked photo cut to rect and scaled to width x height: smoothed,
    // the head's colours carried over its edge first so the mask colour does
    // not bleed into it, the mask taken over pixel by pixel.
    static bool CutAndScale(CKXDib& photo, const CRect& rect, int width, int height);
};
