// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Evens out small marks (a scar, a mole) in the columns of the face texture
// that show the back of the head. Neither photo sees the back face on: it
// is painted from the side photo's last pixels before the head's back edge,
// seen at a grazing angle, stretched across the back and painted twice,
// mirrored, for both halves of the head; a mark there becomes a pair of
// dashes. A texel whose brightness stands out from the median of its
// neighbourhood by more than the skin's own grain takes that median; the
// grain itself is kept.

class CKXDib;

class CMarkFilter {
public:
    // Columns [0, backEnd) and [width - backEnd, width) of a 32-bit texture
    // are the back; the texture wraps round from its last column to its
    // first.
    static void Apply(CKXDib& texture, int backEnd);
};
