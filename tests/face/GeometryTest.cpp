// SPDX-License-Identifier: GPL-3.0-or-later
// Rotation, the turn about a vertical axis, and smoothed rescaling.
#include <cstdlib>
#include <gtest/gtest.h>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"

using namespace facetest;

namespace {

constexpr uint32_t kMask = CFaceBitmapProcessor::kMaskQuad;
constexpr uint32_t kFill = 0x00123456;

bool SameBits(const CKXDib& a, const CKXDib& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight()
        && a.GetBitsPerPixel() == b.GetBitsPerPixel()
        && std::memcmp(a.GetBits(), b.GetBits(), size_t(a.GetImageSize())) == 0;
}

// Red 10 x column, green 10 x memory row, blue 7, alpha 255.
CKXDib Gradient(int w, int h)
{
    CKXDib image(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(image.GetRow(y))[x] = Quad(10 * x, 10 * y, 7);
    return image;
}

uint32_t Memory(const CKXDib& image, int x, int row)
{
    return reinterpret_cast<const uint32_t*>(image.GetRow(row))[x];
}

} // namespace

TEST(Rotate, WholeTurnsCopy)
{
    const CKXDib source = Gradient(9, 7);
    CFaceBitmapProcessor processor;
    for (const double angle : {0.0, 360.0, -360.0, 720.0, 1e-12}) {
        for (const bool smooth : {false, true}) {
            SCOPED_TRACE(testing::Message() << angle << (smooth ? " smooth" : ""));
            CKXDib out(2, 2, 16);
            ASSERT_EQ(processor.Rotate(source, out, angle, kFill, smooth), 1);
            EXPECT_TRUE(SameBits(out, source));
        }
    }
}

TEST(Rotate, QuarterTurnMovesPixelsAndFillsFromOutside)
{
    // Centre (2, 2): destination (x, row) reads source (row, 4 - x).
    const CKXDib source = Gradient(5, 5);
    // Centre (3, 1): destination (0, 0) would read source row 4 of 3.
    const CKXDib wide = Gradient(7, 3);
    CFaceBitmapProcessor processor;
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        CKXDib out;
        ASSERT_EQ(processor.Rotate(source, out, 90, kFill, smooth), 1);
        ASSERT_EQ(out.GetBitsPerPixel(), 32);
        EXPECT_EQ(Memory(out, 1, 2), Memory(source, 2, 3));
        EXPECT_EQ(Memory(out, 3, 1), Memory(source, 1, 1));
        ASSERT_EQ(processor.Rotate(wide, out, 90, kFill, smooth), 1);
        EXPECT_EQ(Memory(out, 0, 0), kFill);
        EXPECT_EQ(Memory(out, 3, 1), Memory(wide, 3, 1));
    }
}

TEST(Rotate, SmoothingKeepsPixelsInPlace)
{
    // A hair of a turn: every inner pixel should come back as it was.
    // Bilinear weights taken the wrong way round moved about half of them
    // one column over (10 units of red).
    const CKXDib source = Gradient(20, 20);
    CFaceBitmapProcessor processor;
    for (const double angle : {0.001, -0.001}) {
        SCOPED_TRACE(angle);
        CKXDib out;
        ASSERT_EQ(processor.Rotate(source, out, angle, kFill, true), 1);
        for (int row = 1; row < 18; ++row)
            for (int x = 1; x < 18; ++x) {
                const uint32_t got = Memory(out, x, row), want = Memory(source, x, row);
                for (int shift = 0; shift < 32; shift += 8)
                    ASSERT_LE(std::abs(int(got >> shift & 0xff) - int(want >> shift & 0xff)), 1)
                        << "at " << x << ", " << row;
            }
    }
}

TEST(Rotate, MaskSpreadsToItsSmoothedNeighbours)
{
    CKXDib source(12, 12, 32);
    source.FillValue(Quad(90, 90, 90));
    reinterpret_cast<uint32_t*>(source.GetRow(5))[5] = 0xffff00ff;
    CFaceBitmapProcessor processor;
    // In place: the source is the destination.
    ASSERT_EQ(processor.Rotate(source, source, 0.5, kFill, true), 1);
    EXPECT_EQ(Memory(source, 5, 5), kMask);
    EXPECT_EQ(Memory(source, 8, 8), Quad(90, 90, 90));
    CKXDib diagonal(12, 12, 32);
    diagonal.FillValue(Quad(90, 90, 90));
    ASSERT_EQ(processor.Rotate(diagonal, diagonal, 45, kFill, true), 1);
    EXPECT_EQ(Memory(diagonal, 0, 0), kFill);
    EXPECT_EQ(Memory(diagonal, 6, 6), Quad(90, 90, 90));
}

TEST(Turn, PixelsStayOnTheirRow)
{
    // A lopsided head: rows 0-8 open on columns 30-39, row 9 all open, so
    // the centre column is (9 x 34 + 19) / 10 = 32 and row 9's cylinder
    // reaches past the right edge. Each row has its own colour: whatever
    // the turn does, a row may only show its own pixels or mask.
    const int w = 40, h = 10;
    CKXDib source(w, h, 32);
    source.FillValue(0xffff00ff);
    auto rowColour = [](int y) { return Quad(20 * y, 200 - 10 * y, 100); };
    for (int y = 0; y < h; ++y)
        for (int x = y == 9 ? 0 : 30; x < w; ++x)
            Put(source, x, y, rowColour(y));
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.FindCenterColumn(source), 32);
    for (const double angle : {25.0, -25.0, 80.0, -170.0}) {
        SCOPED_TRACE(angle);
        CKXDib out;
        ASSERT_EQ(processor.Turn(source, out, angle), 1);
        long shown = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = At(out, x, y);
                ASSERT_TRUE(CFaceBitmapProcessor::IsMask(p) || p == rowColour(y)) << "at " << x << ", " << y;
                shown += !CFaceBitmapProcessor::IsMask(p);
            }
        EXPECT_GT(shown, 0);
    }
}

TEST(Turn, WholeTurnCopiesAndThinHeadsFail)
{
    CFaceBitmapProcessor processor;
    const CKXDib source = Gradient(8, 6);
    CKXDib out;
    ASSERT_EQ(processor.Turn(source, out, -720), 1);
    EXPECT_TRUE(SameBits(out, source));
    // Only column 0 open: centre column 0.
    CKXDib thin(6, 3, 32);
    thin.FillValue(0xffff00ff);
    for (int y = 0; y < 3; ++y)
        Put(thin, 0, y, Quad(1, 2, 3));
    CKXDib untouched(2, 2, 32);
    EXPECT_EQ(processor.Turn(thin, untouched, 30), 0);
    EXPECT_EQ(untouched.GetWidth(), 2);
}

TEST(Resample, NarrowImagesAndTargetsUseNearestNeighbour)
{
    CFaceBitmapProcessor processor;
    struct Case {
        int w, h, toW, toH;
    } cases[] = {{3, 2, 7, 5}, {8, 8, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " to " << c.toW << " x " << c.toH);
        CKXDib image = Gradient(c.w, c.h), nearest;
        nearest.CopyFrom(image);
        ASSERT_EQ(nearest.Resize(c.toW, c.toH), 1);
        ASSERT_EQ(processor.Resample(image, c.toW, c.toH), 1);
        EXPECT_TRUE(SameBits(image, nearest));
    }
}

TEST(Resample, WeightsAndEdges)
{
    // Columns 0-3 black, 4-7 white, resampled to its own size. Column 4
    // takes columns 3, 4, 5 at 1 2 1: 3 x 255 / 4 = 191. The first and
    // last columns keep their own side's colour.
    CKXDib image(8, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            Put(image, x, y, x < 4 ? Quad(0, 0, 0, 255) : Quad(255, 255, 255, 255));
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.Resample(image, 8, 4), 1);
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(At(image, 0, y), Quad(0, 0, 0, 255));
        EXPECT_EQ(At(image, 4, y), Quad(191, 191, 191, 255));
        EXPECT_EQ(At(image, 7, y), Quad(255, 255, 255, 255));
    }
}

TEST(Resample, PlainImagesStayPlainAtEveryDepth)
{
    CFaceBitmapProcessor processor;
    for (const int bpp : {16, 24, 32}) {
        for (const auto& [w, h] : {std::pair{13, 7}, {50, 45}}) {
            SCOPED_TRACE(testing::Message() << bpp << " bits to " << w << " x " << h);
            CKXDib image(40, 30, bpp);
            // Every pixel the first bytes of 0x73 0x4e 0x73 0x4e (at 16
            // bits the 5-5-5 word 0x4e73).
            const int bytes = bpp / 8;
            auto paint = [&](CKXDib& im) {
                for (int row = 0; row < im.GetHeight(); ++row)
                    for (int i = 0; i < im.GetWidth() * bytes; ++i)
                        im.GetRow(row)[i] = (i % bytes) % 2 ? 0x4e : 0x73;
            };
            paint(image);
            CKXDib plain;
            ASSERT_EQ(plain.Create(w, h, bpp), 1);
            paint(plain);
            ASSERT_EQ(processor.Resample(image, w, h), 1);
            EXPECT_TRUE(SameBits(image, plain));
        }
    }
    CKXDib image(8, 8, 32);
    EXPECT_EQ(processor.Resample(image, 0, 5), 0);
    EXPECT_EQ(processor.Resample(image, 5, -1), 0);
    EXPECT_EQ(image.GetWidth(), 8);
}
