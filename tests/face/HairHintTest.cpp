// SPDX-License-Identifier: GPL-3.0-or-later
// Hairline hints: the round brushes and their cursors, stamping and erasing
// in a mask, spans from a mask and back, the from-bottom row count, Rescale
// and spans from a damaged file.

#include <gtest/gtest.h>

#include <climits>

#include "FaceTestUtil.h"
#include "face/CHairHint.h"

using facetest::At;
using facetest::Put;

namespace {

constexpr uint32_t kHair = 0xffffffff;

int CountHair(const CKXDib& mask)
{
    int n = 0;
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x)
            n += At(mask, x, y) == kHair;
    return n;
}

bool SamePixels(const CKXDib& a, const CKXDib& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (At(a, x, y) != At(b, x, y))
                return false;
    return true;
}

} // namespace

TEST(HairHint, BrushSizes)
{
    const struct {
        int size;
        int d0, d1, d2;
    } cases[] = { { 2, 2, 1, 1 }, { 0, 1, 1, 1 }, { 9, 9, 6, 3 }, { 64, 64, 43, 21 }, { 4, 4, 3, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        CHairHint hair;
        ASSERT_EQ(hair.CreateBrushes(kHair, c.size), 3);
        EXPECT_EQ(hair.GetBrush(0)->GetWidth(), c.d0);
        EXPECT_EQ(hair.GetBrush(1)->GetHeight(), c.d1);
        EXPECT_EQ(hair.GetBrush(2)->GetWidth(), c.d2);
        EXPECT_EQ(hair.GetCurrentBrush(), 1);
        // A one-pixel brush still paints its pixel.
        EXPECT_EQ(At(*hair.GetBrush(2), c.d2 / 2, c.d2 / 2), kHair);
    }
    CHairHint hair;
    EXPECT_EQ(hair.SelectBrush(0), 0) << "no brushes yet";
    ASSERT_EQ(hair.CreateBrushes(0xff00ff00, 9), 3);
    EXPECT_EQ(hair.GetHairColor(), 0xff00ff00u) << "the brushes' colour is what the mask is read for";
    EXPECT_EQ(hair.SelectBrush(3), 0);
    EXPECT_EQ(hair.SelectBrush(2), 1);
    EXPECT_EQ(hair.GetCurrentBrush(), 2);
    const CKXDib& fat = *hair.GetBrush(0);
    EXPECT_EQ(At(fat, 4, 4), 0xff00ff00u);
    EXPECT_EQ(At(fat, 0, 0), 0u) << "outside the disc";
    EXPECT_EQ(At(fat, 8, 4), 0xff00ff00u) << "the disc reaches the square's sides";
}

TEST(HairHint, CursorsOutlineTheBrushAsTheViewShowsIt)
{
    CHairHint hair;
    EXPECT_FALSE(hair.GetBrushCursor());
    ASSERT_EQ(hair.CreateBrushes(kHair, 9), 3);
    // The view shows the photo at half size: brush 9 shows 5 wide.
    ASSERT_EQ(hair.CreateCursors({ 0, 0, 190, 190 }, { 0, 0, 380, 380 }), 1);
    ASSERT_EQ(hair.SelectBrush(0), 1);
    const std::optional<CCursorShape> cursor = hair.GetBrushCursor();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->width, 32);
    EXPECT_EQ(cursor->hotX, 4);
    EXPECT_EQ(cursor->hotY, 4);
    EXPECT_TRUE(cursor->IsBlack(2, 4)) << "left end of the outline";
    EXPECT_TRUE(cursor->IsBlack(4, 7) || cursor->IsBlack(4, 6)) << "bottom of the outline";
    EXPECT_FALSE(cursor->IsBlack(10, 10));
    // Made once per set of brushes.
    ASSERT_EQ(hair.CreateCursors({ 0, 0, 380, 380 }, { 0, 0, 380, 380 }), 1);
    EXPECT_EQ(*hair.GetBrushCursor(), *cursor);
    // A brush larger than the usual cursor gets a larger cursor.
    ASSERT_EQ(hair.CreateBrushes(kHair, 64), 3);
    EXPECT_FALSE(hair.GetBrushCursor()) << "new brushes drop the old cursors";
    ASSERT_EQ(hair.CreateCursors({ 0, 0, 100, 100 }, { 0, 0, 100, 100 }), 1);
    ASSERT_EQ(hair.SelectBrush(0), 1);
    EXPECT_GE(hair.GetBrushCursor()->width, 68);
}

TEST(HairHint, StampAndErase)
{
    CHairHint hair;
    CKXDib mask(40, 30, 32);
    EXPECT_EQ(hair.Stamp(10, 10, mask), 0) << "no brush";
    ASSERT_EQ(hair.CreateBrushes(kHair, 9), 3);
    ASSERT_EQ(hair.SelectBrush(0), 1);
    ASSERT_EQ(hair.Stamp(10, 10, mask), 1);
    // Centred: the disc reaches four pixels each way.
    EXPECT_EQ(At(mask, 10, 10), kHair);
    EXPECT_EQ(At(mask, 6, 10), kHair);
    EXPECT_EQ(At(mask, 14, 10), kHair);
    EXPECT_EQ(At(mask, 10, 6), kHair);
    EXPECT_EQ(At(mask, 10, 15), 0u);
    EXPECT_EQ(At(mask, 6, 6), 0u);
    const int painted = CountHair(mask);
    // Erasing with the small brush leaves opaque black.
    ASSERT_EQ(hair.SelectBrush(2), 1);
    ASSERT_EQ(hair.Erase(10, 10, mask), 1);
    EXPECT_EQ(At(mask, 10, 10), 0xff000000u);
    EXPECT_EQ(CountHair(mask), painted - 9) << "a 3-pixel disc fills its square";
    // Partly outside the mask is fine; wholly outside changes nothing.
    ASSERT_EQ(hair.SelectBrush(0), 1);
    EXPECT_EQ(hair.Stamp(0, 29, mask), 1);
    EXPECT_EQ(At(mask, 0, 29), kHair);
    EXPECT_EQ(hair.Stamp(-50, -50, mask), 0);
}

TEST(HairHint, HairOnTheSplitColumnIsRightSpan)
{
    CKXDib mask(16, 2, 32);
    Put(mask, 8, 0, kHair); // memory row 1
    CHairHint hair;
    ASSERT_EQ(hair.SetSplitColumn(8), 1);
    ASSERT_EQ(hair.FromMask(mask), 1);
    EXPECT_EQ(hair.GetRows(), 2);
    EXPECT_EQ(hair.GetWidth(), 16);
    EXPECT_EQ(hair.GetRightSpan(1), CHairHint::Span(0, 1));
    EXPECT_EQ(hair.GetLeftSpan(1), CHairHint::Span(-1, -1));
    EXPECT_EQ(hair.GetRightSpan(0), CHairHint::Span(-1, -1));
    // Painted back, it is that one pixel again.
    CKXDib back;
    ASSERT_EQ(hair.ToMask(back, false), 1);
    EXPECT_TRUE(SamePixels(back, mask));
    // The builder counts rows from the bottom as rows - row.
    EXPECT_EQ(hair.GetRightSpan(1, true), CHairHint::Span(0, 1));
    EXPECT_EQ(hair.GetRightSpan(0, true), CHairHint::Span(-1, -1)) << "beyond the rows";
}

TEST(HairHint, SpansOfARow)
{
    // Split column 10; left hair at 3..6, right hair at 12..14 and 17 (the
    // gap is filled: spans keep the outermost pixels).
    CKXDib mask(20, 1, 32);
    for (int x : { 3, 4, 5, 6, 12, 13, 14, 17 })
        Put(mask, x, 0, kHair);
    Put(mask, 8, 0, 0xfffffffe); // not exactly the hair colour
    CHairHint hair;
    ASSERT_EQ(hair.SetSplitColumn(10), 1);
    ASSERT_EQ(hair.FromMask(mask), 1);
    EXPECT_EQ(hair.GetLeftSpan(0), CHairHint::Span(7, 4));
    EXPECT_EQ(hair.GetRightSpan(0), CHairHint::Span(2, 8));
    CKXDib back;
    ASSERT_EQ(hair.ToMask(back, false), 1);
    for (int x = 0; x < 20; ++x) {
        SCOPED_TRACE(x);
        const bool expected = (x >= 3 && x <= 6) || (x >= 12 && x <= 17);
        EXPECT_EQ(At(back, x, 0) == kHair, expected);
    }
    // Solid: each side reaches the split column.
    ASSERT_EQ(hair.ToMask(back, true), 1);
    for (int x = 0; x < 20; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(back, x, 0) == kHair, x >= 3 && x <= 17);
    }
}

TEST(HairHint, PaintedMaskRoundTripIsStable)
{
    // Three discs: left of the split, right of it, and across it, on rows
    // of their own.
    CKXDib mask(80, 60, 32);
    CHairHint hair;
    ASSERT_EQ(hair.CreateBrushes(kHair, 12), 3);
    ASSERT_EQ(hair.SelectBrush(0), 1);
    ASSERT_EQ(hair.SetSplitColumn(40), 1);
    ASSERT_EQ(hair.Stamp(20, 10, mask), 1);
    ASSERT_EQ(hair.Stamp(60, 26, mask), 1);
    ASSERT_EQ(hair.Stamp(40, 44, mask), 1);
    ASSERT_EQ(hair.FromMask(mask), 1);
    EXPECT_TRUE(hair.IsModified());
    const std::unique_ptr<CKXDib> back = hair.ToMask(false);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*back, mask));
    // Reading the painted spans back gives the same spans: the hairline
    // does not creep when the view paints and reads it again.
    CHairHint again;
    ASSERT_EQ(again.SetSplitColumn(40), 1);
    ASSERT_EQ(again.FromMask(*back), 1);
    for (int r = 0; r < 60; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(again.GetLeftSpan(r), hair.GetLeftSpan(r));
        EXPECT_EQ(again.GetRightSpan(r), hair.GetRightSpan(r));
    }
}

TEST(HairHint, FromMaskRefusals)
{
    CKXDib mask(16, 4, 32), deep24(16, 4, 24);
    CHairHint hair;
    EXPECT_EQ(hair.FromMask(mask), 0) << "no split column";
    EXPECT_EQ(hair.SetSplitColumn(0), 0);
    ASSERT_EQ(hair.SetSplitColumn(16), 1);
    EXPECT_EQ(hair.FromMask(mask), 0) << "split column outside the mask";
    ASSERT_EQ(hair.SetSplitColumn(8), 1);
    EXPECT_EQ(hair.FromMask(deep24), 0);
    EXPECT_EQ(hair.FromMask(CKXDib()), 0);
    EXPECT_FALSE(hair.IsSet());
    EXPECT_EQ(hair.ToMask(false), nullptr) << "not set";
}

TEST(HairHint, RescaleKeepsTheHairInsideTheRectangle)
{
    CKXDib mask(40, 30, 32);
    for (int y = 5; y < 12; ++y)
        for (int x = 12; x < 30; ++x)
            Put(mask, x, y, kHair);
    CHairHint hair;
    ASSERT_EQ(hair.SetSplitColumn(20), 1);
    ASSERT_EQ(hair.FromMask(mask), 1);
    const CRect cut { 10, 4, 34, 20 };
    EXPECT_EQ(hair.Rescale(cut, 0), 0);
    EXPECT_EQ(hair.Rescale({ 10, 4, 50, 20 }, 5), 0) << "beyond the mask";
    ASSERT_EQ(hair.Rescale(cut, 8), 1);
    EXPECT_EQ(hair.GetRows(), 16);
    EXPECT_EQ(hair.GetWidth(), 24);
    EXPECT_EQ(hair.GetSplitColumn(), 8);
    CKXDib expected;
    ASSERT_EQ(expected.CopyFrom(mask), 1);
    ASSERT_EQ(expected.Crop(cut), 1);
    const std::unique_ptr<CKXDib> back = hair.ToMask(false);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*back, expected));
}

TEST(HairHint, CopyAndClear)
{
    CHairHint hair, copy;
    ASSERT_EQ(hair.CreateBrushes(kHair, 6), 3);
    hair.SetSpans({ { 3, 1 } }, { { 0, 2 } }, 10, 5, kHair);
    hair.SetModified(0);
    copy.Copy(hair);
    EXPECT_TRUE(copy.IsModified());
    EXPECT_EQ(copy.GetRows(), 1);
    EXPECT_EQ(copy.GetLeftSpan(0), CHairHint::Span(3, 1));
    EXPECT_EQ(copy.GetBrushCount(), 3);
    EXPECT_NE(copy.GetBrush(0)->GetBits(), hair.GetBrush(0)->GetBits());
    copy.Clear();
    EXPECT_FALSE(copy.IsSet());
    EXPECT_EQ(copy.GetBrushCount(), 3) << "brushes stay";
    EXPECT_EQ(copy.GetLeftSpan(0), CHairHint::Span(-1, -1));
}

TEST(HairHint, SpansFromADamagedFileAreClipped)
{
    CHairHint hair;
    hair.SetSpans({ { INT_MAX, INT_MIN }, { 2, 1 } }, { { INT_MIN, INT_MAX }, { 1, 2 } }, 8, 4, kHair);
    CKXDib back;
    ASSERT_EQ(hair.ToMask(back, false), 1);
    EXPECT_EQ(CountHair(back), 8 + 3) << "row 0 is hair all across, row 1 two plus one pixels";
    hair.SetSpans({ { 1, 1 } }, { { 0, 1 } }, 8, -3, kHair);
    ASSERT_EQ(hair.ToMask(back, true), 1);
    EXPECT_EQ(CountHair(back), 0) << "a split column left of the mask";
}
