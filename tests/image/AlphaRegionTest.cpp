// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <random>

#include "DibTestUtil.h"
#include "image/CKXDib.h"

namespace {

// Builds a 32-bit image from rows of alpha digits, top row first
// ('0'..'9' = alpha 0..9, '#' = 255).
CKXDib Mask(std::initializer_list<const char*> rows)
{
    const int height = int(rows.size());
    const int width = int(std::strlen(*rows.begin()));
    CKXDib image(width, height, 32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x)
            SetPixel(image, x, y, Bgra(0, 0, 0, row[x] == '#' ? 255 : uint8_t(row[x] - '0')));
        ++y;
    }
    return image;
}

} // namespace

TEST(AlphaRegion, RunsOfASmallMask)
{
    const CKXDib image = Mask({
        "##0#",  // top row
        "0010",
        "#00#",  // bottom row: memory row 0, found first
    });
    const auto region = image.CreateAlphaRegion(0);
    ASSERT_TRUE(region);
    const std::vector<CRect> expected = {
        {0, 2, 1, 3}, {3, 2, 4, 3},  // memory row 0
        {2, 1, 3, 2},                // the one pixel of alpha 1
        {0, 0, 2, 1}, {3, 0, 4, 1},  // top row; a run may end at the row's end
    };
    EXPECT_EQ(region->Runs(), expected);
    EXPECT_EQ(region->Bounds(), (CRect{0, 0, 4, 4}));
    EXPECT_TRUE(region->Contains(2, 1));
    EXPECT_FALSE(region->Contains(2, 0));

    // Alpha must exceed the threshold.
    const auto strict = image.CreateAlphaRegion(1);
    ASSERT_TRUE(strict);
    EXPECT_FALSE(strict->Contains(2, 1));
    EXPECT_EQ(strict->Runs().size(), 4u);
    EXPECT_TRUE(image.CreateAlphaRegion(255)->IsEmpty());
}

TEST(AlphaRegion, OnlyFor32BitImages)
{
    EXPECT_EQ(CKXDib(2, 2, 24).CreateAlphaRegion(0), nullptr);
    EXPECT_EQ(CKXDib().CreateAlphaRegion(0), nullptr);
}

TEST(AlphaRegion, ManyRunsAllFound)
{
    // 3000 runs: alternating pixels over 6 rows of 1000.
    CKXDib image(1000, 6, 32);
    for (int y = 0; y < 6; ++y)
        for (int x = (y & 1); x < 1000; x += 2)
            SetPixel(image, x, y, 0xff000000u);
    const auto region = image.CreateAlphaRegion(127);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->Runs().size(), 3000u);
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const int x = int(random() % 1000), y = int(random() % 6);
        EXPECT_EQ(region->Contains(x, y), ((x + y) & 1) == 0) << x << "," << y;
    }
}
