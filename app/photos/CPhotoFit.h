// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The size a photo is brought to when it is loaded: at most 800 x 600 for
// the Head room's view, without making either side smaller than 256 when
// the other side allows it.

class CKXDib;

class CPhotoFit {
public:
    // The target for a photo of w x h (integer results truncated); false
    // when the photo keeps its size.
    static bool Target(int w, int h, int& targetWidth, int& targetHeight);
    // Resamples the photo to its target when the sides change by more than
    // 3 pixels in sum; true when it was resampled.
    static bool Apply(CKXDib& photo);
};
