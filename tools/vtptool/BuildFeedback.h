// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What vtptool build says about a head it made: the summary line, and the
// warnings for what the user may not have meant (no hints, a side photo
// that looks like a front photo).

class CKXDib;

// How lopsided the head's outline in a photo is about its centre column:
// near 0 for a face seen from the front, clearly more for a profile (the
// nose on one side, the back of the head on the other); -1 when no head
// stands out from the background.
double OutlineAsymmetry(const CKXDib& photo);

// True when the side photo's outline is about as even as a front photo's
// would be and evener than the front photo's: probably a front photo, or
// the photos swapped.
bool SideLooksFrontal(const CKXDib& front, const CKXDib& side);
