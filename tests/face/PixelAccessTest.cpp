// SPDX-License-Identifier: GPL-3.0-or-later
// Pixel access, rows, and the whole-image pixel operations.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"

using namespace facetest;

TEST(PixelAccess, QuadAndColourForms)
{
    CKXDib image(3, 2, 32);
    CFaceBitmapProcessor processor;
    // Clearing the flag first shows that SetPixelQuad sets it.
    image.SetModified(0);
    EXPECT_EQ(processor.SetPixelQuad(image, 2, 0, 0x80112233), 1);
    EXPECT_EQ(image.IsModified(), 1);
    EXPECT_EQ(At(image, 2, 0), 0x80112233u);
    EXPECT_EQ(processor.GetPixelQuad(image, 2, 0), 0x80112233u);
    // The colour form swaps the first and third bytes and keeps the top byte: 0x80112233 reads as
    // 0x80332211.
    EXPECT_EQ(processor.GetPixelColor(image, 2, 0), 0x80332211u);
    // The colour form's top byte is the alpha written.
    EXPECT_EQ(processor.SetPixelColor(image, 0, 1, 0x7f0000ff), 1);
    EXPECT_EQ(At(image, 0, 1), 0x7fff0000u);

    CKXDib deep(3, 2, 24);
    // One step past each edge: reads give 0 and writes return 0, as do reads and writes on 24-bit
    // or empty images.
    for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(processor.GetPixelQuad(image, x, y), 0u);
        EXPECT_EQ(processor.GetPixelColor(image, x, y), 0u);
        EXPECT_EQ(processor.SetPixelQuad(image, x, y, 1), 0);
    }
    EXPECT_EQ(processor.GetPixelQuad(deep, 0, 0), 0u);
    EXPECT_EQ(processor.GetPixelColor(CKXDib(), 0, 0), 0u);
    EXPECT_EQ(processor.SetPixelColor(deep, 0, 0, 1), 0);
}

TEST(PixelAccess, TexelCountsRowsFromTheBottom)
{
    CKXDib image(3, 3, 32);
    Put(image, 0, 2, Quad(10, 20, 30, 40));  // bottom left
    Put(image, 2, 0, Quad(50, 60, 70, 80));  // top right
    Put(image, 1, 1, Quad(1, 2, 3));
    CFaceBitmapProcessor processor;
    // u and v run from 0 to 1 over width minus 1 and height minus 1, v counted up from the bottom
    // row, and the result has red in the low byte with no alpha: (0, 0) is the bottom-left pixel,
    // (1, 1) the top-right.
    EXPECT_EQ(processor.GetTexel(image, 0, 0), 10u | 20u << 8 | 30u << 16);
    EXPECT_EQ(processor.GetTexel(image, 1, 1), 50u | 60u << 8 | 70u << 16);
    // 0.75 times 2 is 1.5, truncated to column 1; 0.5 times 2 is row 1 from the bottom, the middle
    // row.
    EXPECT_EQ(processor.GetTexel(image, 0.75f, 0.5f), 1u | 2u << 8 | 3u << 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Anything outside [0, 1], NaN included, gives 0 rather than a clamped edge texel.
    for (const auto& [u, v] : {std::pair{-0.1f, 0.5f}, {1.6f, 0.5f}, {0.5f, 1.6f}, {nan, 0.5f}, {0.5f, nan}}) {
        SCOPED_TRACE(testing::Message() << u << ", " << v);
        EXPECT_EQ(processor.GetTexel(image, u, v), 0u);
    }
    EXPECT_EQ(processor.GetTexel(CKXDib(3, 3, 24), 0, 0), 0u);
}

TEST(PixelAccess, RowsInAndOut)
{
    // Three 24-bit pixels need 9 bytes; each row is padded to 12, and rows are stored bottom
    // first.
    CKXDib image(3, 2, 24); // stride 12: rows of any depth
    CFaceBitmapProcessor processor;
    const uint8_t row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(processor.WriteRow(image, row, 0, 9), 1);
    EXPECT_EQ(image.GetRow(1)[8], 9); // top row = memory row 1
    uint8_t back[12];
    std::memset(back, 0xee, sizeof back);
    ASSERT_EQ(processor.ReadRow(image, back, 0, 9), 1);
    EXPECT_EQ(std::memcmp(back, row, 9), 0);
    // Only the bytes asked for are copied; the tenth byte keeps its 0xee.
    EXPECT_EQ(back[9], 0xee);

    // A failed read zero-fills what was asked for.
    for (const auto& [y, bytes] : {std::pair{2, size_t(9)}, {-1, size_t(9)}, {0, size_t(13)}}) {
        SCOPED_TRACE(testing::Message() << "row " << y << ", " << bytes << " bytes");
        uint8_t buffer[16];
        std::memset(buffer, 0xee, sizeof buffer);
        EXPECT_EQ(processor.ReadRow(image, buffer, y, bytes), 0);
        EXPECT_EQ(buffer[bytes - 1], 0);
        EXPECT_EQ(processor.WriteRow(image, buffer, y, bytes), 0);
    }
    // A null buffer is refused.
    EXPECT_EQ(processor.ReadRow(image, nullptr, 0, 4), 0);
}

TEST(PixelOperations, ReplaceColourMirrorTileDarken)
{
    CFaceBitmapProcessor processor;
    // 'm' is the opaque mask colour, 'a' the same mask colour with alpha 0, and any other letter a
    // grey at its character code with alpha 200.
    auto legend = [](char c) {
        return c == 'm' ? kOpaqueMask : c == 'a' ? 0x00ff00ffu : Quad(c, c, c, 200);
    };
    CKXDib image = Draw({"maAB", "CDma"}, legend);
    // Both 'm' and 'a' pixels are replaced although neither has alpha 0x12, so only the colour
    // bytes are compared; the new value is written with its own alpha 0x44.
    ASSERT_EQ(processor.ReplaceColor(image, 0x12ff00ff, 0x11223344), 1);
    const CKXDib replaced = Draw({"xxAB", "CDxx"}, [&](char c) { return c == 'x' ? 0x11223344u : legend(c); });
    // 32 bytes are the image's 8 pixels of 4 bytes.
    EXPECT_EQ(std::memcmp(image.GetBits(), replaced.GetBits(), 32), 0);

    ASSERT_EQ(processor.Mirror(image), 1);
    const CKXDib mirrored = Draw({"BAxx", "xxDC"}, [&](char c) { return c == 'x' ? 0x11223344u : legend(c); });
    EXPECT_EQ(std::memcmp(image.GetBits(), mirrored.GetBits(), 32), 0);

    // Tiles start at the top left and the last ones are cut.
    const CKXDib tile = Draw({"AB", "CD"}, legend);
    CKXDib wall(5, 3, 32);
    // A 2 x 2 tile on a 5 x 3 wall repeats from the top left, and the last column and row show
    // only the tile's first column and row.
    ASSERT_EQ(processor.Tile(wall, tile), 1);
    const CKXDib tiled = Draw({"ABABA", "CDCDC", "ABABA"}, legend);
    EXPECT_EQ(std::memcmp(wall.GetBits(), tiled.GetBits(), size_t(wall.GetImageSize())), 0);
    EXPECT_EQ(processor.Tile(wall, CKXDib()), 0);

    struct Case {
        uint8_t alpha;
        uint32_t result;
    } darken[] = {
        {0, Quad(200, 100, 10, 77)},
        {128, Quad(99, 49, 4, 77)},  // c * 127 >> 8, alpha kept
        {255, Quad(0, 0, 0, 255)},
    };
    // Alpha 0 leaves the pixel as it was (not 200 * 255 >> 8 = 199), and 255 gives opaque black.
    for (const Case& c : darken) {
        SCOPED_TRACE(int(c.alpha));
        CKXDib picture(70, 40, 32); // more than one 32-pixel step each way
        picture.FillValue(Quad(200, 100, 10, 77));
        ASSERT_EQ(processor.Darken(picture, c.alpha), 1);
        EXPECT_EQ(At(picture, 0, 0), c.result);
        EXPECT_EQ(At(picture, 69, 39), c.result);
    }
}

TEST(PixelOperations, GammaBrightensChannelsNotAlpha)
{
    CFaceBitmapProcessor processor;
    CKXDib image(2, 1, 32);
    Put(image, 0, 0, Quad(64, 0, 255, 64));
    Put(image, 1, 0, Quad(128, 16, 1, 9));
    // Gamma 1, 1.01, 0.5 and NaN still return 1 but leave the pixel unchanged.
    for (const float gamma : {1.0f, 1.01f, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(gamma);
        EXPECT_EQ(processor.ApplyGamma(image, gamma), 1);
        EXPECT_EQ(At(image, 0, 0), Quad(64, 0, 255, 64));
    }
    ASSERT_EQ(processor.ApplyGamma(image, 2.0f), 1);
    // round(255 (c / 255)^0.5): 64 -> 128, 128 -> 181, 16 -> 64, 1 -> 16
    EXPECT_EQ(At(image, 0, 0), Quad(128, 0, 255, 64));
    // Both alphas, 64 and 9, come through unchanged, and 0 and 255 stay fixed.
    EXPECT_EQ(At(image, 1, 0), Quad(181, 64, 16, 9));
}

TEST(PixelOperations, RefuseEmptyAndShallowImages)
{
    CFaceBitmapProcessor processor;
    // bpp 0 leaves the image empty; 16 and 24 are too shallow. Every operation refuses with 0
    // (FindHeadTop with -1), Tile in either role, and Rotate and Turn leave the output empty.
    for (const int bpp : {0, 16, 24}) {
        SCOPED_TRACE(bpp);
        CKXDib image;
        if (bpp)
            image.Create(8, 8, bpp);
        CKXDib other(8, 8, 32), out;
        SilhouetteProfile profile;
        int left = 1, right = 1;
        EXPECT_EQ(processor.ReplaceColor(image, 0, 1), 0);
        EXPECT_EQ(processor.Mirror(image), 0);
        EXPECT_EQ(processor.ApplyGamma(image, 2.0f), 0);
        EXPECT_EQ(processor.AdjustIllumination(image), 0);
        EXPECT_EQ(processor.Darken(image, 9), 0);
        EXPECT_EQ(processor.Tile(image, other), 0);
        EXPECT_EQ(processor.Tile(other, image), 0);
        EXPECT_EQ(processor.RowExtent(image, 0, 0, left, right), 0);
        EXPECT_EQ(processor.FindCenterColumn(image), 0);
        EXPECT_EQ(processor.MeasureProfile(image, profile), 0);
        EXPECT_EQ(processor.FindHeadTop(image), -1);
        EXPECT_EQ(processor.Rotate(image, out, 10, 0, true), 0);
        EXPECT_EQ(processor.Turn(image, out, 10), 0);
        EXPECT_TRUE(out.IsEmpty());
    }
}
