// SPDX-License-Identifier: GPL-3.0-or-later
// Row extents, centre column, profile and head top of a drawn head: an
// ellipse with semi-axes 10 and 5 centred on column 10 and row 7 of a
// 24 x 14 image whose other pixels are mask colour. Its rows (top-down)
// cover columns:
//   0, 1, 13: none          2, 12: 10        3, 11: 4..16
//   4, 10: 2..18            5, 6, 8, 9: 1..19 7: 0..20
#include <gtest/gtest.h>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"

using namespace facetest;

namespace {

CKXDib Ellipse()
{
    CKXDib image(24, 14, 32);
    image.FillValue(kOpaqueMask);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 24; ++x) {
            // ((x - 10) / 10)^2 + ((y - 7) / 5)^2 <= 1, in integers
            if (25 * (x - 10) * (x - 10) + 100 * (y - 7) * (y - 7) <= 2500)
                Put(image, x, y, Quad(200, 150, 120, 0)); // any alpha: only the colour counts
        }
    return image;
}

} // namespace

TEST(Silhouette, RowExtentOfTheEllipse)
{
    const CKXDib image = Ellipse();
    struct Case {
        int y, x, left, right;
    } cases[] = {
        {7, 10, 10, 11},  // no mask on the left: distance to column 0
        {7, 20, 20, 1},
        {2, 10, 1, 1},    // the single pixel of the top row
        {3, 5, 2, 12},
        {4, 2, 1, 17},
        {0, 10, 0, 0},    // masked
        {7, 23, 0, 0},
    };
    CFaceBitmapProcessor processor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.y << " column " << c.x);
        int left = -1, right = -1;
        EXPECT_EQ(processor.RowExtent(image, c.y, c.x, left, right), 1);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    int left = -1, right = -1;
    EXPECT_EQ(processor.RowExtent(image, 14, 10, left, right), 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(processor.RowExtent(image, 7, 24, left, right), 0);
}

TEST(Silhouette, CentreColumnAndHeadTop)
{
    const CKXDib image = Ellipse();
    CFaceBitmapProcessor processor;
    // Every ellipse row adds 10; each of the three empty rows adds
    // 24 + (0 - 24) / 2 = 12: 146 / 14.
    EXPECT_EQ(processor.FindCenterColumn(image), 10);
    // Column 12 is first unmasked on row 3; row 2 still holds the top
    // pixel, row 1 is the first wholly masked row above.
    EXPECT_EQ(processor.FindHeadTop(image), 1);

    CKXDib touching = Ellipse();
    Put(touching, 3, 1, Quad(1, 2, 3));
    Put(touching, 20, 0, Quad(1, 2, 3));
    EXPECT_EQ(processor.FindHeadTop(touching), -1) << "the head reaches row 0";
    CKXDib empty(24, 14, 32);
    empty.FillValue(CFaceBitmapProcessor::kMaskQuad);
    EXPECT_EQ(processor.FindHeadTop(empty), -1);
    EXPECT_EQ(processor.FindHeadTop(CKXDib()), -1);
}

TEST(Silhouette, ProfileOfTheEllipse)
{
    const CKXDib image = Ellipse();
    CFaceBitmapProcessor processor;
    SilhouetteProfile profile;
    ASSERT_EQ(processor.MeasureProfile(image, profile), 1);
    EXPECT_EQ(profile.frame, (CRect{0, 0, 24, 14}));
    EXPECT_EQ(profile.centreX, 12);
    EXPECT_EQ(profile.centreY, 7);
    EXPECT_EQ(profile.image, &image);
    // From column 12: the nearest mask at or left of it (column 1 when the
    // row is open down to there), at or right of it (column 23 at most).
    const std::vector<int> left{0, 0, 0, 9, 11, 11, 11, 11, 11, 11, 11, 9, 0, 0};
    const std::vector<int> right{0, 0, 0, 5, 7, 8, 8, 9, 8, 8, 7, 5, 0, 0};
    EXPECT_EQ(profile.leftExtents, left);
    EXPECT_EQ(profile.rightExtents, right);
    EXPECT_EQ(profile.bound, (CRect{1, 0, 21, 14}));

    processor.FreeProfile(profile);
    EXPECT_TRUE(profile.leftExtents.empty());
    EXPECT_EQ(profile.image, nullptr);
    EXPECT_EQ(processor.MeasureProfile(CKXDib(4, 4, 24), profile), 0);
}
