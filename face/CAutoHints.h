// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places the nose and both ear hints from the two photos alone (background
// in the mask colour or plain enough for the magic wand; the side photo
// facing left, both at one scale).
//
// Nose: from the side silhouette's face profile - the tip is the middle
// of the most forward rows of the middle of the face, the top the middle
// of the deepest rows of the bridge above it, the bottom the first deepest
// row below it (where the lip begins); across, on the front silhouette's
// axis of symmetry.
// Ears: from the front silhouette's bumps - an ear's top and bottom are
// where the outline jumps out and back in on each side below the widest
// row of the skull (the largest steps, so the box holds the helix and the
// lobe); the ear stands from the skull outline just above it to the bump's
// outermost column. In the side photo the ear sits a little in
// front of the head's centre column, half as deep as it is tall.

class CEarHint;
class CKXDib;
class CNoseHint;

class CAutoHints {
public:
    // Fills the three hints (points in photo pixels, as a user would place
    // them). False, with the hints untouched, when the photos show no head
    // or no profile to read; an ear whose bump is not found is placed
    // beside the nose's height range.
    // A front photo whose head leans to one side is read stood upright; a
    // side photo facing right is read mirrored, the side points placed on
    // the photo as it is.
    bool Place(const CKXDib& front, const CKXDib& side, CNoseHint& nose, CEarHint& firstEar, CEarHint& secondEar) const;

private:
    bool PlaceLeftFacing(const CKXDib& front, const CKXDib& side, CNoseHint& nose, CEarHint& firstEar,
        CEarHint& secondEar) const;
    bool PlaceUpright(const CKXDib& front, const CKXDib& side, CNoseHint& nose, CEarHint& firstEar,
        CEarHint& secondEar) const;
};
