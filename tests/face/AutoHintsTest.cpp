// SPDX-License-Identifier: GPL-3.0-or-later
// Hints placed automatically from the bundled head scan renders (credit in
// tests/data/SOURCES.md) against the hints placed there by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "FaceTestUtil.h"
#include "face/CAutoHints.h"
#include "face/CEarHint.h"
#include "face/CNoseHint.h"
#include "image/CBitmapProcessor.h"
#include "model/CVArray.h"

namespace {

// The largest distance between matching points, in the views the points
// are placed in: front (x, y) for the nose and an ear's quadrilateral,
// side (z, side-view y) for the nose's profile points and an ear's
// pentagon. The hand-placed nose tip and wings' front heights are where the
// hand guessed them; the builder reads the profile's heights instead.
double Distance(const CVArray& a, const CVArray& b, bool nose)
{
    double worst = 0;
    for (size_t i = 0; i < a.GetSize() && i < b.GetSize(); ++i) {
        const bool front = nose || i < 4;
        const bool side = nose ? (i == 0 || i == 2 || i == 4) : i >= 4;
        if (front) {
            const double dy = nose && i != 0 && i != 2 ? 0 : a[i].y - b[i].y;
            worst = std::max(worst, std::hypot(double(a[i].x - b[i].x), dy));
        }
        if (side)
            worst = std::max(worst, std::hypot(double(a[i].z - b[i].z), double(a[i].sideY - b[i].sideY)));
    }
    return worst;
}

} // namespace

TEST(AutoHints, PlacesNoseAndEarsNearTheHandPlacedOnes)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    CNoseHint handNose;
    CEarHint handFirst, handSecond;
    ASSERT_TRUE(facetest::ReadHandHints(handNose, handFirst, handSecond));
    // On the photos as they are and with a ragged mask edge, whose notches
    // step the outline in along the ear as well as where the lobe ends
    // (in a pattern, and at random two pixels deep, which makes a lobe
    // tapering in a pixel a row look as if it ended in a jump).
    for (int ragged : { 0, 1, 2 }) {
        SCOPED_TRACE(ragged == 0 ? "clean edge" : ragged == 1 ? "ragged edge" : "randomly ragged edge");
        CKXDib f, s;
        f.CopyFrom(front);
        s.CopyFrom(side);
        if (ragged == 1) {
            facetest::RaggedEdge(f);
            facetest::RaggedEdge(s);
        } else if (ragged == 2) {
            facetest::RandomRaggedEdge(f, 7);
            facetest::RandomRaggedEdge(s, 8);
        }
        CNoseHint autoNose;
        CEarHint autoFirst, autoSecond;
        ASSERT_TRUE(CAutoHints().Place(f, s, autoNose, autoFirst, autoSecond));
        struct {
            const char* name;
            const CHint& hand;
            const CHint& placed;
            bool nose;
        } cases[] = { { "nose", handNose, autoNose, true }, { "first ear", handFirst, autoFirst, false },
                      { "second ear", handSecond, autoSecond, false } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CVArray hand, placed;
            ASSERT_EQ(1, c.hand.GetPoints(hand, 0, front.GetHeight(), side.GetHeight()));
            ASSERT_EQ(1, c.placed.GetPoints(placed, 0, front.GetHeight(), side.GetHeight()));
            // The hand hints sit on the photos' landmarks; the placement finds
            // them within a few pixels (the ear's side outline is drawn from
            // its height and the head's depth, as the side photo shows no
            // outline of it). The nose's points come from the profile's
            // tip, bridge and base, which a ragged edge moves by a pixel.
            EXPECT_LE(Distance(hand, placed, c.nose), c.nose ? 3.0 : 4.0);
        }
    }
}

TEST(AutoHints, PlacesTheSidePointsOnAProfileFacingRightWhereItShowsThem)
{
    // The same profile turned the other way: the hints land on the photo as
    // it is, at the mirrored columns of the left-facing placement, rather
    // than being read off a face the placement expects on the left.
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib left = facetest::LoadPng("head/lps_profile_left.png");
    CKXDib right;
    ASSERT_TRUE(right.CopyFrom(left));
    ASSERT_TRUE(CBitmapProcessor().Mirror(right));
    CNoseHint leftNose, rightNose;
    CEarHint leftFirst, leftSecond, rightFirst, rightSecond;
    ASSERT_TRUE(CAutoHints().Place(front, left, leftNose, leftFirst, leftSecond));
    ASSERT_TRUE(CAutoHints().Place(front, right, rightNose, rightFirst, rightSecond));
    struct {
        const char* name;
        const CHint& onLeft;
        CHint& onRight;
        bool nose;
    } cases[] = { { "nose", leftNose, rightNose, true }, { "first ear", leftFirst, rightFirst, false },
                  { "second ear", leftSecond, rightSecond, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turned back, the right-facing placement is the left-facing one.
        c.onRight.MirrorSide(float(right.GetWidth()));
        CVArray expected, placed;
        ASSERT_EQ(1, c.onLeft.GetPoints(expected, 0, front.GetHeight(), left.GetHeight()));
        ASSERT_EQ(1, c.onRight.GetPoints(placed, 0, front.GetHeight(), right.GetHeight()));
        EXPECT_LE(Distance(expected, placed, c.nose), 0.5);
    }
}

TEST(AutoHints, NoseBottomStaysUnderTheNoseAboveALipSlopingBack)
{
    // A head bowed forward shows its upper lip sloping back below the nose,
    // deepest well below the corner where the nose's underside meets it
    // (row 211 on the bundled profile, where the lip stands upright). The
    // lip cut back half a pixel a row from there down.
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(side.IsEmpty());
    for (int y = 212; y <= 240; ++y) {
        int x = 0;
        while (x < side.GetWidth() && facetest::At(side, x, y) == 0xffff00ffu)
            ++x;
        for (int k = 0; k < (y - 211) / 2; ++k)
            facetest::Put(side, x + k, y, 0xffff00ffu);
    }
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(CAutoHints().Place(front, side, nose, first, second));
    CVArray points;
    ASSERT_EQ(1, nose.GetPoints(points, 0, front.GetHeight(), side.GetHeight()));
    EXPECT_NEAR(points[2].sideY, 211, 3) << "the nose's bottom";
    EXPECT_NEAR(points[4].sideY, 197, 3) << "the tip";
}

TEST(AutoHints, RefusesPhotosWithoutAHead)
{
    CKXDib background(64, 64, 32);
    background.FillValue(0xffff00ffu);
    CNoseHint nose;
    CEarHint first, second;
    EXPECT_FALSE(CAutoHints().Place(background, background, nose, first, second));
    EXPECT_FALSE(nose.IsSet());
}
