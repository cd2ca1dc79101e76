// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "DibTestUtil.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"

namespace {

// Copies four header bytes from the byte offset in host byte order; memcpy avoids an unaligned
// read, and offset + 4 must stay within the header block.
uint32_t Field32(const CKXDib& image, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, image.GetHeader() + offset, 4);
    return v;
}

// Same as Field32 for the 2-byte fields, planes at 12 and bit count at 14.
uint16_t Field16(const CKXDib& image, size_t offset)
{
    uint16_t v;
    std::memcpy(&v, image.GetHeader() + offset, 2);
    return v;
}

} // namespace

TEST(CKXDib, CreateFillsTheHeaderOf32BitImage)
{
    CKXDib image(5, 3, 32);
    ASSERT_FALSE(image.IsEmpty());
    // The header follows the BMP info layout: size, width, height, planes, bit count, compression,
    // image size, then pixels per metre on each axis. For 5 x 3 at 32 bits that is 5 * 4 = 20
    // bytes a row and 60 in all.
    EXPECT_EQ(Field32(image, 0), 108u);
    EXPECT_EQ(Field32(image, 4), 5u);
    EXPECT_EQ(Field32(image, 8), 3u); // positive: bottom-up
    EXPECT_EQ(Field16(image, 12), 1);
    EXPECT_EQ(Field16(image, 14), 32);
    EXPECT_EQ(Field32(image, 16), 0u);
    EXPECT_EQ(Field32(image, 20), 60u);
    EXPECT_EQ(Field32(image, 24), 2835u);
    EXPECT_EQ(Field32(image, 28), 2835u);
    // Every byte after the pixels-per-metre fields, up to kHeaderBlockSize, must be zero.
    for (size_t i = 32; i < CKXDib::kHeaderBlockSize; ++i)
        EXPECT_EQ(image.GetHeader()[i], 0) << "header byte " << i;
    EXPECT_EQ(image.GetStride(), 20);
    EXPECT_EQ(image.GetImageSize(), 60);
    // A new image starts marked modified and with blend mode 1, the mode that Destroy restores
    // further down.
    EXPECT_EQ(image.IsModified(), 1);
    EXPECT_EQ(image.GetBlendMode(), 1);
    // The whole pixel buffer starts zeroed.
    for (int i = 0; i < image.GetImageSize(); ++i)
        ASSERT_EQ(image.GetBits()[i], 0);
}

TEST(CKXDib, RowsArePaddedButTheHeaderSizeIsNot)
{
    // Rows are padded to four bytes, but header field 20 holds the unpadded width * bytes *
    // height: 3 pixels at 24 bits are 9 bytes padded to 12, and at 16 bits 6 bytes padded to 8.
    struct Case { int bpp, stride, headerSize; };
    for (const Case& c : {Case{24, 12, 9}, Case{16, 8, 6}, Case{32, 12, 12}}) {
        SCOPED_TRACE(c.bpp);
        CKXDib image(3, 1, c.bpp);
        EXPECT_EQ(image.GetStride(), c.stride);
        EXPECT_EQ(image.GetImageSize(), c.stride);
        EXPECT_EQ(Field32(image, 20), uint32_t(c.headerSize));
    }
}

TEST(CKXDib, BadSizesKeepThePreviousImage)
{
    struct Case { int w, h, bpp; };
    // Each case must fail: zero or negative sizes, depths 8, 17 and 64, and sizes whose byte count
    // overflows, such as 65536 * 65536 * 4 = 2^34 bytes.
    const Case cases[] = {{0, 10, 32}, {10, 10, 8}, {-1, 5, 32}, {5, -1, 32}, {10, 10, 17}, {10, 10, 64},
                          {INT_MAX, 2, 32}, {1 << 16, 1 << 16, 32}, {INT_MAX, INT_MAX, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " x " << c.bpp);
        CKXDib image(2, 2, 32);
        // The marker pixel and the cleared flag show afterwards that a failed Create changed
        // neither the pixels nor the modified flag.
        image.FillValue(0x12345678);
        image.SetModified(0);
        EXPECT_EQ(image.Create(c.w, c.h, c.bpp), 0);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(PixelAt(image, 1, 1), 0x12345678u);
        EXPECT_EQ(image.IsModified(), 0);
    }
}

TEST(CKXDib, EmptyImageRefusesEverything)
{
    // A default image has no buffer. Every call reports 0 or null, whichever side of a two-image
    // call the empty image is on, and copying from it leaves the target as it was.
    CKXDib empty;
    CKXDib other(2, 2, 32);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetBits(), nullptr);
    EXPECT_EQ(empty.GetHeader(), nullptr);
    EXPECT_EQ(empty.Fill(1), 0);
    EXPECT_EQ(empty.FillValue(1), 0);
    EXPECT_EQ(empty.SetAlpha(1), 0);
    EXPECT_EQ(empty.SetBlendMode(0), 0);
    EXPECT_EQ(empty.Crop(CRect{0, 0, 1, 1}), 0);
    EXPECT_EQ(empty.Resize(2, 2), 0);
    EXPECT_EQ(empty.Blend(other, 0, 0), 0);
    EXPECT_EQ(other.Blend(empty, 0, 0), 0);
    EXPECT_EQ(empty.Swap(other), 0);
    EXPECT_EQ(empty.CreateAlphaRegion(0), nullptr);
    EXPECT_EQ(other.CopyFrom(empty), 0);
    EXPECT_EQ(other.GetWidth(), 2);
}

TEST(CKXDib, CopySwapAndFlags)
{
    CKXDib a(3, 2, 32), b(1, 1, 24);
    FillPositions(a, 7);
    a.SetModified(0);
    // CopyFrom takes over the depth as well as the size, so the 24-bit b becomes 32-bit. Copying
    // an image onto itself still reports success.
    ASSERT_EQ(b.CopyFrom(a), 1);
    EXPECT_EQ(b.GetBitsPerPixel(), 32);
    EXPECT_EQ(PixelAt(b, 2, 1), PixelAt(a, 2, 1));
    EXPECT_EQ(b.CopyFrom(b), 1);

    // CopyBits compares byte counts only: 3 x 2 and 2 x 3 at 32 bits are both 24 bytes, while 2 x
    // 2 is 16 bytes and is refused.
    CKXDib c(2, 3, 32); // same byte size as a
    EXPECT_EQ(c.CopyBits(a), 1);
    CKXDib d(2, 2, 32);
    EXPECT_EQ(d.CopyBits(a), 0);

    CKXDib e(4, 4, 16);
    // Swap exchanges size, depth and pixels; afterwards a reports modified. A swap with itself
    // returns 0.
    ASSERT_EQ(a.Swap(e), 1);
    EXPECT_EQ(a.GetBitsPerPixel(), 16);
    EXPECT_EQ(e.GetWidth(), 3);
    EXPECT_EQ(PixelAt(e, 2, 1), Bgra(1, 2, 7, 255));
    EXPECT_EQ(a.IsModified(), 1);
    EXPECT_EQ(a.Swap(a), 0);

    EXPECT_EQ(a.SetBlendMode(0), 1);
    EXPECT_EQ(a.GetBlendMode(), 0);
    a.Destroy();
    EXPECT_EQ(a.GetBlendMode(), 1);
    // SetModified returns the flag it replaces: first the 1 still set, then the 0 just written.
    EXPECT_EQ(a.SetModified(0), 1);
    EXPECT_EQ(a.SetModified(1), 0);

    // The moved-from image is left empty with width 0.
    CKXDib moved(std::move(e));
    EXPECT_EQ(moved.GetWidth(), 3);
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.GetWidth(), 0);
}

TEST(CKXDib, FillsAndAlpha)
{
    CKXDib image(3, 2, 32);
    image.SetModified(0);
    // FillValue sets the modified flag again. SetAlpha then replaces only the top byte of each
    // 32-bit pixel, so 0x11223344 becomes 0x80223344.
    ASSERT_EQ(image.FillValue(0x11223344), 1);
    EXPECT_EQ(image.IsModified(), 1);
    ASSERT_EQ(image.SetAlpha(0x80), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(image, x, y), 0x80223344u);
    // Fill writes the one byte into every byte, alpha included.
    ASSERT_EQ(image.Fill(0xab), 1);
    EXPECT_EQ(PixelAt(image, 2, 1), 0xababababu);

    CKXDib rgb(3, 1, 24);
    // SetAlpha needs 32 bits and refuses 24.
    EXPECT_EQ(rgb.SetAlpha(1), 0);
    // Every whole word of the padded rows.
    ASSERT_EQ(rgb.FillValue(0x01020304), 1);
    // Three pixels at 24 bits give a 12-byte stride, three whole words. Byte 11 is the high byte
    // of the third little-endian copy of 0x01020304, and it lies in the padding.
    EXPECT_EQ(rgb.GetBits()[11], 0x01);
}

// Source (b, g, r) = (10, 20, 200) over destination (250, 100, 100) with
// alpha 77, which must survive every partial blend.
TEST(CKXDib, BlendGivesExactBytes)
{
    struct Case { uint8_t alpha; uint32_t expected; };
    // The partial cases follow (src * alpha + dst * (255 - alpha)) >> 8 and keep the destination
    // alpha; at 128, blue is (10 * 128 + 250 * 127) >> 8 = 129. Alpha 0 leaves the destination as
    // it is. Alpha 255 gives the source colour with alpha 255, because the formula would yield 199
    // for red, not 200.
    const Case cases[] = {
        {0, Bgra(250, 100, 100, 77)},
        {1, Bgra(248, 99, 100, 77)},    // (10 + 250 * 254) >> 8, ...
        {128, Bgra(129, 59, 149, 77)},  // red (200 * 128 + 100 * 127) >> 8 = 149
        {254, Bgra(10, 20, 198, 77)},
        {255, Bgra(10, 20, 200, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        // perPixel and constant start equal, so the per-pixel path and the constant-alpha path
        // must give the same bytes.
        CKXDib src(1, 1, 32), perPixel(1, 1, 32), constant(1, 1, 32);
        src.FillValue(Bgra(10, 20, 200, c.alpha));
        perPixel.FillValue(Bgra(250, 100, 100, 77));
        constant.FillValue(Bgra(250, 100, 100, 77));
        EXPECT_EQ(src.Blend(perPixel, 0, 0), 1);
        EXPECT_EQ(PixelAt(perPixel, 0, 0), c.expected);
        // The constant alpha wins over the source's own.
        src.SetAlpha(3);
        EXPECT_EQ(src.BlendConstant(constant, 0, 0, c.alpha), 1);
        EXPECT_EQ(PixelAt(constant, 0, 0), c.expected);
    }
}

TEST(CKXDib, BlendNeedsTwoDistinct32BitImages)
{
    // Blend and CopyRect need both images at 32 bits, and they refuse an image as its own
    // destination.
    CKXDib a(2, 2, 32), b(2, 2, 24);
    EXPECT_EQ(a.Blend(b, 0, 0), 0);
    EXPECT_EQ(b.Blend(a, 0, 0), 0);
    EXPECT_EQ(a.Blend(a, 0, 0), 0);
    EXPECT_EQ(a.CopyRect(a, 0, 0, 1, 1, 1, 1), 0);
}

// Blend takes the memory row of the source's bottom row.
TEST(CKXDib, BlendPositionIsBottomUp)
{
    // In a 3-high destination, y 0 of Blend is picture row 2 as PixelAt reads it. Positions
    // without overlap, x 3 or y -1, are refused.
    CKXDib src(1, 1, 32), dst(3, 3, 32);
    src.FillValue(Bgra(1, 2, 3, 255));
    ASSERT_EQ(src.Blend(dst, 2, 0), 1);
    EXPECT_EQ(PixelAt(dst, 2, 2), Bgra(1, 2, 3, 255)); // bottom row of the picture
    EXPECT_EQ(src.Blend(dst, 3, 0), 0);
    EXPECT_EQ(src.Blend(dst, 0, -1), 0);
}

// Source 4 x 4 with positions in its pixels, destination 4 x 4 cleared; a
// 4 x 4 block moved past each edge of either image. Every destination pixel
// must hold the source pixel at the same offset within the block, or stay 0.
TEST(CKXDib, CopyAndBlendRectClipAtEachEdge)
{
    struct Case { int dx, dy, sx, sy; };
    // Each case moves the destination origin (dx, dy) or the source origin (sx, sy) by one, or
    // moves both the opposite way, so one row or column falls outside.
    const Case cases[] = {{-1, 0, 0, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0},
                          {0, 0, 1, 0},  {0, 0, 0, -1}, {0, 0, 0, 1}, {-1, 1, 1, -1}, {1, -1, -1, 1}};
    for (bool blend : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (blend ? "blend " : "copy ") << c.dx << "," << c.dy << " from "
                                            << c.sx << "," << c.sy);
            CKXDib src(4, 4, 32), dst(4, 4, 32);
            FillPositions(src, 9);
            // The filled pixels are opaque, as the alpha 255 in the Crop expectations shows, so
            // BlendRect must match CopyRect byte for byte.
            const int ok = blend ? src.BlendRect(dst, c.dx, c.dy, 4, 4, c.sx, c.sy)
                                 : src.CopyRect(dst, c.dx, c.dy, 4, 4, c.sx, c.sy);
            EXPECT_EQ(ok, 1);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Destination (x, y) takes source (x - dx + sx, y - dy + sy) in the same
                    // top-down coordinates as PixelAt, unlike Blend's bottom-up y. With dx 1,
                    // column 0 maps to source column -1 and must stay 0.
                    const int srcX = x - c.dx + c.sx, srcY = y - c.dy + c.sy;
                    const bool inside = srcX >= 0 && srcX < 4 && srcY >= 0 && srcY < 4;
                    EXPECT_EQ(PixelAt(dst, x, y), inside ? PixelAt(src, srcX, srcY) : 0u) << x << "," << y;
                }
            }
        }
    }
}

TEST(CKXDib, RectOperationsOutsideTheImagesDoNothing)
{
    CKXDib src(4, 4, 32), dst(4, 4, 32);
    FillPositions(src, 1);
    dst.SetModified(0);
    // Each call lies wholly outside an image or has zero width: x 4 past a 4-wide destination,
    // source x -2 with width 2, y -2 with height 2, and extremes whose sums overflow int. None of
    // them may mark dst modified.
    EXPECT_EQ(src.CopyRect(dst, 4, 0, 2, 2, 0, 0), 0);
    EXPECT_EQ(src.CopyRect(dst, 0, 0, 2, 2, -2, 0), 0);
    EXPECT_EQ(src.BlendRect(dst, 0, -2, 2, 2, 0, 0), 0);
    EXPECT_EQ(src.CopyRect(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0), 0);
    EXPECT_EQ(src.CopyRect(dst, 0, 0, 0, 3, 0, 0), 0);
    EXPECT_EQ(dst.IsModified(), 0);
    // Extreme but overlapping: three columns survive the clipping.
    EXPECT_EQ(src.CopyRect(dst, INT_MIN + 4, 0, INT_MAX, 4, INT_MIN + 4, 0), 1);
    EXPECT_EQ(PixelAt(dst, 2, 3), PixelAt(src, 2, 3));
    EXPECT_EQ(PixelAt(dst, 3, 3), 0u);
}

TEST(CKXDib, CropClipsAndAlwaysGives32Bits)
{
    CKXDib image(4, 4, 32);
    FillPositions(image, 5);
    // Crop takes {left, top, right, bottom} with right and bottom exclusive, here 2 x 2 from
    // column 1, row 2. The expectations read filled pixels as blue = row, green = column and red =
    // the fill value, so new (0, 0) is source (1, 2) = Bgra(2, 1, 5, 255).
    ASSERT_EQ(image.Crop(CRect{1, 2, 3, 4}), 1);
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(PixelAt(image, 0, 0), Bgra(2, 1, 5, 255));
    EXPECT_EQ(PixelAt(image, 1, 1), Bgra(3, 2, 5, 255));

    // Reaching past the top-left corner leaves transparent black there.
    CKXDib edge(4, 4, 32);
    FillPositions(edge, 5);
    // Starting at (-1, -1) the crop keeps its 3 x 3 size. The part outside the source is zero, and
    // (1, 1) holds source (0, 0).
    ASSERT_EQ(edge.Crop(CRect{-1, -1, 2, 2}), 1);
    EXPECT_EQ(PixelAt(edge, 0, 0), 0u);
    EXPECT_EQ(PixelAt(edge, 1, 0), 0u);
    EXPECT_EQ(PixelAt(edge, 1, 1), Bgra(0, 0, 5, 255));
    EXPECT_EQ(PixelAt(edge, 2, 2), Bgra(1, 1, 5, 255));

    // Refused: a rectangle past the image, which is now 3 x 3, a zero width, and a width that
    // overflows int.
    EXPECT_EQ(edge.Crop(CRect{5, 5, 6, 6}), 0);
    EXPECT_EQ(edge.Crop(CRect{1, 1, 1, 3}), 0);
    EXPECT_EQ(edge.Crop(CRect{INT_MIN, 0, INT_MAX, 1}), 0);
    EXPECT_EQ(edge.GetWidth(), 3);

    // 24 and 16 bits come out opaque at 32.
    CKXDib rgb(2, 1, 24), rgb16(1, 1, 16);
    const uint8_t bgr[] = {10, 20, 30, 40, 50, 60};
    std::memcpy(rgb.GetBits(), bgr, sizeof bgr);
    // Blend mode 0 must survive the widening to 32 bits.
    rgb.SetBlendMode(0);
    // Column 1 of the 24-bit row is bytes 40, 50, 60, read as blue, green, red.
    ASSERT_EQ(rgb.Crop(CRect{1, 0, 2, 1}), 1);
    EXPECT_EQ(rgb.GetBitsPerPixel(), 32);
    EXPECT_EQ(rgb.GetBlendMode(), 0);
    EXPECT_EQ(PixelAt(rgb, 0, 0), Bgra(40, 50, 60, 255));
    // Full red in 5-5-5 sits in bits 10 to 14 and must come out as 255, not the 248 that a bare
    // 3-bit shift gives.
    const uint16_t red555 = 0x1f << 10;
    std::memcpy(rgb16.GetBits(), &red555, 2);
    ASSERT_EQ(rgb16.Crop(CRect{0, 0, 1, 1}), 1);
    EXPECT_EQ(PixelAt(rgb16, 0, 0), Bgra(0, 0, 255, 255));
}

TEST(CKXDib, ResizeTakesNearestSourcePixels)
{
    CKXDib image(4, 4, 32);
    // Memory row r, column x holds r * 16 + x, so each result value names its source pixel.
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            const uint32_t v = uint32_t(row * 16 + x);
            std::memcpy(image.GetRow(row) + x * 4, &v, 4);
        }
    // Halving takes every second pixel, starting at column 0 and row 0: result (1, 1) is source
    // column 2, row 2, which is 34.
    ASSERT_EQ(image.Resize(2, 2), 1);
    auto memPixel = [](const CKXDib& img, int x, int row) {
        uint32_t v;
        std::memcpy(&v, img.GetRow(row) + x * 4, 4);
        return v;
    };
    EXPECT_EQ(memPixel(image, 0, 0), 0u);
    EXPECT_EQ(memPixel(image, 1, 0), 2u);
    EXPECT_EQ(memPixel(image, 0, 1), 32u);
    EXPECT_EQ(memPixel(image, 1, 1), 34u);
    // Resizing to the current size succeeds and changes nothing. A zero width fails and keeps 2 x
    // 2.
    EXPECT_EQ(image.Resize(2, 2), 1); // nothing to do
    EXPECT_EQ(image.Resize(0, 2), 0);
    EXPECT_EQ(image.GetWidth(), 2);

    // Enlarging repeats pixels, at 24 bits too.
    CKXDib rgb(2, 1, 24);
    const uint8_t bgr[] = {1, 2, 3, 4, 5, 6};
    std::memcpy(rgb.GetBits(), bgr, sizeof bgr);
    // Going from 2 x 1 to 4 x 2 repeats each pixel twice across and the one row twice. At 24 bits,
    // 4 pixels are exactly 12 bytes, so no padding enters the memcmp.
    ASSERT_EQ(rgb.Resize(4, 2), 1);
    EXPECT_EQ(rgb.GetBitsPerPixel(), 24);
    const uint8_t expected[] = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6};
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(std::memcmp(rgb.GetRow(row), expected, sizeof expected), 0) << row;
}

TEST(CKXDib, DrawLineBlendsTheVisiblePart)
{
    CKXDib image(4, 3, 32);
    image.FillValue(Bgra(0, 0, 0, 9));
    // The expectations read the arguments as first column, end column (exclusive), row, colour as
    // 0x00RRGGBB and alpha. From -100 to 2 on row 1, only columns 0 and 1 change, and full alpha
    // also sets alpha 255.
    ASSERT_EQ(image.DrawLine(-100, 2, 1, 0x00ff0000, 255), 1);
    EXPECT_EQ(PixelAt(image, 0, 1), Bgra(0, 0, 255, 255));
    EXPECT_EQ(PixelAt(image, 1, 1), Bgra(0, 0, 255, 255));
    EXPECT_EQ(PixelAt(image, 2, 1), Bgra(0, 0, 0, 9));
    EXPECT_EQ(PixelAt(image, 0, 0), Bgra(0, 0, 0, 9));
    // At half alpha, blue is (255 * 128) >> 8 = 127 and alpha stays 9. End column 1000 is clipped
    // to the image.
    ASSERT_EQ(image.DrawLine(3, 1000, 2, 0x000000ff, 128), 1);
    EXPECT_EQ(PixelAt(image, 3, 2), Bgra(127, 0, 0, 9));
    // Refused: an empty span from 2 to 2, and row 3 of a 3-high image.
    EXPECT_EQ(image.DrawLine(2, 2, 0, 0, 255), 0);
    EXPECT_EQ(image.DrawLine(0, 4, 3, 0, 255), 0);
}

// A 2 x 16-byte packed bitmap as resources hold it: 40-byte header, rows.
TEST(CKXDib, LoadFromResource)
{
    uint8_t res[40 + 16] = {};
    // Compression at offset 16 stays 0; the 16 pixel bytes hold their own indices.
    res[0] = 40;                 // header size
    res[4] = 2;                  // width
    res[8] = 2;                  // height
    res[12] = 1;                 // planes
    res[14] = 32;                // bits per pixel
    for (int i = 0; i < 16; ++i)
        res[40 + i] = uint8_t(i);
    CKXDib image;
    ASSERT_EQ(image.LoadFromResource(res, sizeof res), 1);
    EXPECT_EQ(image.GetWidth(), 2);
    // The loaded header is widened to the 108-byte form. GetRow(1)[4] is pixel byte 8 + 4, which
    // holds 12.
    EXPECT_EQ(Field32(image, 0), 108u);
    EXPECT_EQ(image.GetRow(1)[4], 12);

    // Each bad input fails and leaves the image already loaded: one byte short of the rows,
    // compression 1, a buffer shorter than the 40-byte header, and null.
    EXPECT_EQ(image.LoadFromResource(res, sizeof res - 1), 0);   // a row short
    uint8_t rle[sizeof res];
    std::memcpy(rle, res, sizeof res);
    rle[16] = 1;                                                 // compressed
    EXPECT_EQ(image.LoadFromResource(rle, sizeof rle), 0);
    EXPECT_EQ(image.LoadFromResource(res, 39), 0);
    EXPECT_EQ(image.LoadFromResource(nullptr, 100), 0);
    EXPECT_EQ(image.GetRow(1)[4], 12);
}

// A 16-bit bitmap with 5-6-5 colour masks must keep its masks: read as
// 5-5-5 its greens and reds come out wrong. The file is bmp_16bit_565.bmp
// (from a US Navy photograph of Grace Hopper, see tests/data/SOURCES.md).
TEST(CKXDib, LoadFromResourceKeepsColourMasks)
{
    const std::string path = VT_TEST_DATA_DIR "/images/bmp_16bit_565.bmp";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 14u + 52u);
    CKXDib image;
    // The first 14 bytes of a .bmp file are the file header, so LoadFromResource gets what
    // follows.
    ASSERT_EQ(image.LoadFromResource(file.data() + 14, file.size() - 14), 1); // after the file header
    ASSERT_EQ(image.GetBitsPerPixel(), 16);
    // Compression 3 marks bit fields, with the red, green and blue masks at offsets 40, 44 and 48.
    EXPECT_EQ(Field32(image, 16), 3u); // bit fields
    EXPECT_EQ(Field32(image, 40), 0xf800u);
    EXPECT_EQ(Field32(image, 44), 0x07e0u);
    EXPECT_EQ(Field32(image, 48), 0x001fu);

    // Qt's decoder gives the reference that both the 32-bit conversion and the wrapped image are
    // measured against.
    const QImage reference = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.width(), image.GetWidth());
    ASSERT_EQ(reference.height(), image.GetHeight());
    std::vector<uint8_t> wide;
    ASSERT_EQ(CBitmapProcessor().ConvertBits(image, 32, wide), 1);
    const QImage wrapped = CDibPainter::ToQImage(image, false).convertToFormat(QImage::Format_RGB32);
    int worst = 0, worstWrapped = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // ConvertBits gives rows bottom first, width * 4 bytes each with no padding, so
            // picture row y is memory row height - 1 - y, in blue, green, red order.
            const uint8_t* p = wide.data() + size_t(image.GetHeight() - 1 - y) * size_t(image.GetWidth()) * 4 + x * 4;
            const QRgb want = reference.pixel(x, y), seen = wrapped.pixel(x, y);
            worst = std::max({worst, std::abs(p[2] - qRed(want)), std::abs(p[1] - qGreen(want)),
                              std::abs(p[0] - qBlue(want))});
            worstWrapped = std::max({worstWrapped, std::abs(qRed(seen) - qRed(want)),
                                     std::abs(qGreen(seen) - qGreen(want)), std::abs(qBlue(seen) - qBlue(want))});
        }
    // Only the dropped low bits may differ.
    EXPECT_LE(worst, 7);
    EXPECT_LE(worstWrapped, 7);
}
