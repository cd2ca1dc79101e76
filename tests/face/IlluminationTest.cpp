// SPDX-License-Identifier: GPL-3.0-or-later
// Hue, saturation and value, and the illumination correction of a face
// texture.
#include <gtest/gtest.h>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"

using namespace facetest;

TEST(Hsv, KnownColoursAndRoundTrips)
{
    struct Case {
        int r, g, b;
        double hue, saturation, value;
    } cases[] = {
        {255, 0, 0, 0, 1, 1},
        {0, 255, 0, 120, 1, 1},
        {0, 0, 255, 240, 1, 1},
        {255, 0, 255, 300, 1, 1},
        {200, 100, 40, 22.5, 0.8, 200 / 255.0},
        {77, 77, 77, -1, 0, 77 / 255.0},
        {0, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
        double h, s, v;
        CFaceBitmapProcessor::RgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.hue, 1e-4);
        EXPECT_NEAR(s, c.saturation, 1e-6);
        EXPECT_NEAR(v, c.value, 1e-6);
    }
    // Every sector of the wheel comes back to the colour it came from.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3) {
                double h, s, v;
                CFaceBitmapProcessor::RgbToHsv(r, g, b, h, s, v);
                int r2, g2, b2;
                CFaceBitmapProcessor::HsvToRgb(h, s, v, r2, g2, b2);
                ASSERT_TRUE(r2 == r && g2 == g && b2 == b) << r << ", " << g << ", " << b << " came back as "
                                                           << r2 << ", " << g2 << ", " << b2;
            }
    int r, g, b;
    CFaceBitmapProcessor::HsvToRgb(360, 1, 1, r, g, b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{255, 0, 0})) << "hue 360 is red";
}

TEST(Illumination, EvenSidesOnlyRaiseSaturation)
{
    // Both sides equally bright: values stay, saturation 0.8 becomes 0.84,
    // so (200, 100, 40) becomes (200, 95, 32) with alpha 0. The mask stays.
    CKXDib image(6, 4, 32);
    image.FillValue(Quad(200, 100, 40, 255));
    Put(image, 0, 0, kOpaqueMask);
    Put(image, 5, 3, CFaceBitmapProcessor::kMaskQuad);
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.AdjustIllumination(image), 1);
    EXPECT_EQ(At(image, 0, 0), kOpaqueMask);
    EXPECT_EQ(At(image, 5, 3), CFaceBitmapProcessor::kMaskQuad);
    for (const auto& [x, y] : {std::pair{1, 0}, {5, 0}, {0, 3}, {3, 2}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(At(image, x, y), Quad(200, 95, 32, 0));
    }
    // Saturation is clamped at 1.
    CKXDib full(4, 1, 32);
    full.FillValue(Quad(255, 0, 128, 255));
    ASSERT_EQ(processor.AdjustIllumination(full), 1);
    EXPECT_EQ(At(full, 1, 0), Quad(255, 0, 128, 0));
}

TEST(Illumination, SlopeLiftsTheDarkerSide)
{
    // Centre column 4 (0 + 9 / 2). Left mean 51, right mean 105 (in 255ths):
    // slope 3 x (105 - 51) / 10 = 16.2 per column, added towards the left.
    CKXDib image(10, 1, 32);
    for (int x = 0; x < 10; ++x)
        Put(image, x, 0, x < 4 ? Quad(51, 51, 51) : Quad(105, 105, 105));
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.AdjustIllumination(image), 1);
    const int expected[10] = {116, 100, 83, 67, 105, 89, 73, 56, 40, 24};
    for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(image, x, 0), Quad(expected[x], expected[x], expected[x], 0));
    }
}
