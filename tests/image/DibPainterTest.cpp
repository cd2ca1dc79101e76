// SPDX-License-Identifier: GPL-3.0-or-later
// Putting images on Qt surfaces.
#include <QPainter>
#include <gtest/gtest.h>
#include <random>

#include "DibTestUtil.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"

TEST(CDibPainter, WrapsWithoutCopyingAndCopiesUpright)
{
    CKXDib image(3, 2, 32);
    FillPositions(image, 1);
    SetPixel(image, 0, 0, Bgra(1, 2, 3, 4));
    // Wrap shares the image's buffer, so its rows keep memory order, bottom first. Bgra(1, 2, 3,
    // 4) reads back as ARGB 0x04030201.
    const QImage wrapped = CDibPainter::Wrap(image, true);
    EXPECT_EQ(wrapped.constBits(), image.GetBits());
    EXPECT_EQ(wrapped.pixel(0, 1), 0x04030201u); // memory order: last row is the top

    // ToQImage flips the rows, so picture (0, 0) is at the top.
    const QImage upright = CDibPainter::ToQImage(image);
    EXPECT_EQ(upright.pixel(0, 0), 0x04030201u);
    EXPECT_EQ(upright.pixel(2, 1), PixelAt(image, 2, 1));

    CKXDib rgb(2, 1, 24);
    // A 24-bit image wraps as BGR888, and an empty image gives a null QImage.
    EXPECT_EQ(CDibPainter::Wrap(rgb).format(), QImage::Format_BGR888);
    EXPECT_TRUE(CDibPainter::Wrap(CKXDib()).isNull());
}

TEST(CDibPainter, DrawPlacesTheTopDownPart)
{
    CKXDib image(4, 4, 32);
    FillPositions(image, 9);
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        // Arguments read as target x, y, width, height, then source x, y: target (5..6, 6..8)
        // shows image (x - 4, y - 6). The RGB32 target reads back with alpha 0xff, hence the OR.
        CDibPainter::Draw(painter, image, 5, 6, 2, 3, 1, 0);
    }
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 5 && x < 7 && y >= 6 && y < 9;
            const QRgb expected = inside ? (PixelAt(image, x - 5 + 1, y - 6) | 0xff000000u) : 0xff000000u;
            EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(CDibPainter, StretchDrawFillsTheRectangle)
{
    CKXDib image(2, 2, 32);
    SetPixel(image, 0, 0, 0xffff0000u);
    SetPixel(image, 1, 0, 0xffff0000u);
    SetPixel(image, 0, 1, 0xff0000ffu);
    SetPixel(image, 1, 1, 0xff0000ffu);
    QImage target(4, 8, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        // Stretching 2 x 2 to 4 x 8 gives each pixel a 2 x 4 block, red above and blue below.
        CDibPainter::StretchDraw(painter, image, 0, 0, 4, 8, 0, 0);
    }
    EXPECT_EQ(target.pixel(1, 0), 0xffff0000u);
    EXPECT_EQ(target.pixel(2, 7), 0xff0000ffu);
}

TEST(CDibPainter, RegionMatchesTheRuns)
{
    std::mt19937 random(3);
    CKXDib image(97, 61, 32);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            SetPixel(image, x, y, (random() % 3 ? 0xff000000u : 0u));
    // Identical rows join one band.
    for (int x = 0; x < 97; ++x)
        SetPixel(image, x, 11, PixelAt(image, x, 10));
    const auto alpha = image.CreateAlphaRegion(0);
    ASSERT_TRUE(alpha);
    ASSERT_GT(alpha->Runs().size(), 1000u);
    // The region must equal the union of the runs, contain exactly the pixels with nonzero alpha,
    // and an empty CAlphaRegion must give an empty region.
    const QRegion region = CDibPainter::ToQRegion(*alpha);
    QRegion united;
    for (const CRect& r : alpha->Runs())
        united += QRect(r.left, r.top, r.Width(), r.Height());
    EXPECT_EQ(region, united);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), (PixelAt(image, x, y) >> 24) > 0) << x << "," << y;
    EXPECT_TRUE(CDibPainter::ToQRegion(CAlphaRegion()).isEmpty());
}
