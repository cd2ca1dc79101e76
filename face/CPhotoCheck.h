// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a pair of photos is what the builder needs, a front view and a
// profile facing left, read from the head's outline against the plain
// background (masked from the top corners, as the builder masks it):
//
// - a front view's outline is even about its middle;
// - a profile's is lopsided, and its neck lies behind the skull's middle
//   (the face, the nose and the chin stand out in front of the neck), so
//   the neck's drift from the skull says which way the face looks.
//
// Check gives the verdict on a pair and Warning the sentence the program
// and vtptool show for it. A profile facing right is mirrored by the build
// (CHeadBuild) and said so; two front views, two profiles or the photos
// swapped are only warned about.

#include <string>

class CKXDib;

class CPhotoCheck {
public:
    enum View { kUnknown, kFront, kFacingLeft, kFacingRight };

    struct Outline {
        // How lopsided the rows are about the photo's centre column: the sum
        // of |left - right| over the sum of the widths (near 0 for a front
        // view); -1 when no head stands out from the background.
        double asymmetry = -1;
        // How far the neck's middle (the narrowest row under the head) lies
        // from the skull's (its widest row), as a fraction of the skull's
        // width: positive toward the image's right.
        double drift = 0;
    };

    struct Verdict {
        View front = kUnknown, side = kUnknown;
        bool MirrorSide() const { return side == kFacingRight && front != kFacingLeft && front != kFacingRight; }
        bool TwoFronts() const { return front == kFront && side == kFront; }
        bool TwoSides() const { return IsProfile(front) && IsProfile(side); }
        bool Swapped() const { return IsProfile(front) && side == kFront; }
        bool Fine() const { return !MirrorSide() && !TwoFronts() && !TwoSides() && !Swapped(); }
    };

    static bool IsProfile(View view) { return view == kFacingLeft || view == kFacingRight; }

    static Outline Measure(const CKXDib& photo);
    static View Classify(const CKXDib& photo);
    static Verdict Check(const CKXDib& front, const CKXDib& side);
    // What to tell the user, one sentence; empty when the pair is fine.
    static std::string Warning(const Verdict& verdict);

    // Lopsidedness above which an outline is a profile's.
    static constexpr double kProfileAsymmetry = 0.12;
    // Drift beyond which a lopsided outline's face is taken to look the
    // other way (a front view drifts by a few hundredths at most).
    static constexpr double kProfileDrift = 0.08;
};
