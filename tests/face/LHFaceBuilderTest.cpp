// SPDX-License-Identifier: GPL-3.0-or-later
// The hairline builder on the bundled head renders with a hairline painted
// over the top of the skull, leaving the forehead bare.

#include <gtest/gtest.h>

#include <cmath>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CEarHint.h"
#include "face/CFitReport.h"
#include "face/CHairHint.h"
#include "face/CLHFaceBuilder.h"
#include "face/CNoseHint.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"

namespace {

constexpr uint32_t kHair = 0xff402010;

// Hair on every head pixel above row 150, except a bare forehead of
// +-40 columns around the centre below row 110.
void PaintHair(CHairHint& hint, const CKXDib& photo, int& centre)
{
    const CFaceBitmapProcessor bp;
    CKXDib masked;
    masked.CopyFrom(photo);
    bp.MagicWand(masked, 10, 10);
    centre = bp.FindCenterColumn(masked);
    CKXDib mask(photo.GetWidth(), photo.GetHeight(), 32);
    mask.FillValue(0);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < photo.GetWidth(); ++x)
            if (!CFaceBitmapProcessor::IsMask(facetest::At(masked, x, y)) && !(y > 110 && std::abs(x - centre) < 40))
                facetest::Put(mask, x, y, kHair);
    hint.SetSpans({}, {}, 0, centre, kHair);
    hint.SetSplitColumn(centre);
    ASSERT_EQ(1, hint.FromMask(mask));
}

} // namespace

TEST(LHFaceBuilder, HairlineLiesOnRingVertices)
{
    CKXDib front = facetest::LoadPng("head/lps_front.png");
    CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    CHairHint frontHair, sideHair;
    int cF = 0, cS = 0;
    PaintHair(frontHair, front, cF);
    PaintHair(sideHair, side, cS);
    ASSERT_TRUE(frontHair.IsSet());

    CLHFaceBuilder builder;
    builder.SetImages(&front, &side, nullptr);
    CFaceDescription d;
    // Both hairline hints are needed.
    builder.SetHints(nullptr, nullptr, nullptr, &frontHair, nullptr);
    EXPECT_EQ(0, builder.BuildShell(&d, nullptr, -1, -1));
    EXPECT_EQ(0, d.RowCount());

    builder.SetHints(nullptr, nullptr, nullptr, &frontHair, &sideHair);
    builder.SetShapeType(0);
    EXPECT_NEAR(1.65f, builder.GetShapeFactor(), 1e-6);
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr, -1, -1));
    ASSERT_GE(d.RowCount(), 48);
    bool forehead = false;
    for (int r = 0; r < d.RowCount(); ++r) {
        ASSERT_EQ(128u, d.GetRow(r)->size());
        for (const CFaceTriangle& t : *d.GetRow(r))
            for (const CVertex& c : t.corners) {
                ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.z));
                // The bare forehead's edge, 40 columns left of the centre, in
                // front of the side centre.
                forehead |= std::fabs(c.x + 40) < 2 && c.z > 0 && c.y > 512 - 150 && c.y < 512 - 110;
            }
    }
    EXPECT_TRUE(forehead);

    // Still a head: width and depth close to the photos'.
    C3DObject object;
    CKXDib texture;
    builder.SetAdjustIllumination(false);
    ASSERT_EQ(1, builder.BuildTexture(&d, &texture, nullptr));
    builder.BuildObject(&d, &object, nullptr);
    const float* b = object.Bounds();
    EXPECT_GT(b[1] - b[0], 350);
    EXPECT_GT(b[5] - b[4], 200);
}

TEST(LHFaceBuilder, CrownIsRoundAndTheHeadFollowsThePhotos)
{
    CKXDib front = facetest::LoadPng("head/lps_front.png");
    CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    const CKXDib frontPhoto = facetest::LoadPng("head/lps_front.png");
    const CKXDib sidePhoto = facetest::LoadPng("head/lps_profile_left.png");
    CHairHint frontHair, sideHair;
    int cF = 0, cS = 0;
    PaintHair(frontHair, front, cF);
    PaintHair(sideHair, side, cS);
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));

    CLHFaceBuilder builder;
    builder.SetImages(&front, &side, nullptr);
    builder.SetHints(&nose, &first, &second, &frontHair, &sideHair);
    builder.SetAdjustIllumination(false);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr, -1, -1));
    ASSERT_EQ(1, builder.AddFeatures(&d));
    float offset[3];
    CFitReport::CentreOffset(d, offset);
    C3DObject object;
    CKXDib texture;
    ASSERT_EQ(1, builder.BuildTexture(&d, &texture, nullptr));
    builder.BuildObject(&d, &object, nullptr);

    CFitReport report;
    report.SetLevelFront(false);
    ASSERT_TRUE(report.Measure(frontPhoto, sidePhoto, object, offset, texture, &nose)) << report.Error();
    SCOPED_TRACE(report.Json());
    // The top closes round on the photos' top row, not in a point above or
    // a flat lid below it.
    EXPECT_LE(report.Crown(), 1.0);
    for (const CFitReport::View* view : { &report.Front(), &report.Side() }) {
        EXPECT_GE(view->iou, 0.99);
        EXPECT_LE(view->contourMean, 0.6);
        EXPECT_LE(view->contourMax, 4.0);
    }
    EXPECT_LE(report.NoseTip(), 1.0);
}
