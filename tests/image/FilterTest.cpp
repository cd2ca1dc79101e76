// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "DibTestUtil.h"
#include "image/CFilterDib.h"
#include "image/CKXDib.h"
#include "image/FitRect.h"

namespace {

constexpr uint32_t kKey = 0xff000000u;
constexpr uint32_t kBack = 0x00abcdefu;
constexpr uint32_t kOther = 0xff102030u;

// '#' = key colour, '.' = another colour; top row first.
CKXDib Picture(std::initializer_list<const char*> rows)
{
    const int width = int(std::strlen(*rows.begin()));
    CKXDib image(width, int(rows.size()), 32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x)
            SetPixel(image, x, y, row[x] == '#' ? kKey : kOther);
        ++y;
    }
    return image;
}

// Expected result: '#' key, 'b' background, 'h' halo colour.
void ExpectPicture(const CKXDib& image, std::initializer_list<const char*> rows, uint32_t halo = 0)
{
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x]; ++x) {
            const uint32_t expected = row[x] == '#' ? kKey : row[x] == 'h' ? halo : kBack;
            EXPECT_EQ(PixelAt(image, x, y), expected) << "pixel " << x << "," << y;
        }
        ++y;
    }
}

} // namespace

// Every decision reads the unfiltered pixels: a solid block keeps its ring
// however the rows are walked.
TEST(CFilterDib, HollowKernelKeepsOutlines)
{
    CKXDib image = Picture({"####", "####", "####", "####"});
    CFilterDib filter(&image);
    filter.SetBackColor(kBack);
    ASSERT_EQ(filter.ApplyKernel(FilterKernel::Hollow()), 1);
    ExpectPicture(image, {"####", "#bb#", "#bb#", "####"});

    CKXDib shape = Picture({".....", ".###.", ".###.", ".###.", "....."});
    filter.SetImage(&shape);
    ASSERT_EQ(filter.ApplyKernel(FilterKernel::Hollow()), 1);
    ExpectPicture(shape, {"bbbbb", "b###b", "b#b#b", "b###b", "bbbbb"});
}

TEST(CFilterDib, HaloKernelFillsInsideCorners)
{
    CKXDib image = Picture({".......", ".....#.", ".#.....", "..#....", ".##.#.."});
    CFilterDib filter(&image);
    filter.SetBackColor(kBack);
    filter.haloAlpha = 0x40;
    filter.haloRed = 10;
    filter.haloBlue = 250;
    ASSERT_EQ(filter.ApplyKernel(FilterKernel::Halo()), 1);
    // (1, 3) has key pixels on three sides and a corner: 124 > 82 becomes halo; (3, 4)
    // in the bottom row has two sides and a corner: 83 > 80. The lone key
    // pixel at (5, 1) sums only its own 82 and is not above 82, so it goes;
    // the one at (4, 4) sits in the end row (threshold 80) and stays.
    ExpectPicture(image, {"bbbbbbb", "bbbbbbb", "b#bbbbb", "bh#bbbb", "b##h#bb"}, 0x400a00fa);
}

TEST(CFilterDib, DropShadowAndGrayscale)
{
    CKXDib image(4, 2, 32);
    SetPixel(image, 0, 0, 0xff123456u); // top row
    SetPixel(image, 2, 0, 0xff654321u); // column 2 is past width - 3: no shadow
    SetPixel(image, 2, 1, 0x01020304u);
    CFilterDib filter(&image);
    ASSERT_EQ(filter.DropShadow(), 1);
    EXPECT_EQ(PixelAt(image, 1, 1), 0xff000000u);
    EXPECT_EQ(PixelAt(image, 3, 1), 0u);
    EXPECT_EQ(PixelAt(image, 2, 1), 0x01020304u);

    SetPixel(image, 0, 0, Bgra(10, 20, 31, 77));
    ASSERT_EQ(filter.Grayscale(), 1);
    EXPECT_EQ(PixelAt(image, 0, 0), Bgra(20, 20, 20, 77));

    CFilterDib none;
    EXPECT_EQ(none.Grayscale(), 0);
    CKXDib rgb(2, 2, 24);
    CFilterDib wrongDepth(&rgb);
    EXPECT_EQ(wrongDepth.ApplyKernel(FilterKernel::Hollow()), 0);
}

TEST(CFilterDib, OneRowImage)
{
    CKXDib image = Picture({"###."});
    CFilterDib filter(&image);
    filter.SetBackColor(kBack);
    ASSERT_EQ(filter.ApplyKernel(FilterKernel::Hollow()), 1);
    ExpectPicture(image, {"###b"});
}

TEST(FitRect, LetterBoxes)
{
    struct Case { CRect source, frame, expected; };
    const Case cases[] = {
        {{0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}},
        {{0, 0, 100, 200}, {0, 0, 100, 100}, {25, 0, 75, 100}},
        {{5, 5, 205, 105}, {10, 20, 110, 120}, {0, 25, 100, 75}},  // relative to the frame
        {{0, 0, 3, 1}, {0, 0, 10, 10}, {0, 3, 10, 6}},             // 3.33.. truncated
        {{0, 0, 10, 10}, {0, 0, 5, 7}, {0, 1, 5, 6}},
        {{0, 0, 100, 0}, {0, 0, 10, 10}, {0, 0, 0, 0}},
        {{0, 0, 0, 100}, {0, 0, 10, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.Width() << " x " << c.source.Height() << " in "
                                        << c.frame.Width() << " x " << c.frame.Height());
        EXPECT_EQ(FitRect(c.source, c.frame), c.expected);
    }
}
