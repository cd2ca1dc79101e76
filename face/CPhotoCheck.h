// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a pair of photos is what the builder needs, a front view and a
// profile facing left, read from the head's outline against the plain
// background (masked from the top corners, as the builder masks it):
//
// - a front view's outline is even about its middle;
// - a profile's is lopsided, its neck lies behind the skull's middle, and
//   the face's edge bends round the nose, the lips and the chin where the
//   back of the head runs smooth: the bends say which way the face looks,
//   and where they do not tell clearly the profile's direction is unknown.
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
        // How much more the outline's left edge bends than its right one
        // from the brow down to the neck (the logarithm of their ratio):
        // positive where the face looks left.
        double face = 0;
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
    // The face's edge bends at least e^0.5 (about 1.65) times as much as
    // the back's (a profile's bends 2.2 to 5 times as much, the fewer its
    // rows the less).
    static constexpr double kFaceBends = 0.5;
};
