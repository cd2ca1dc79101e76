// SPDX-License-Identifier: GPL-3.0-or-later
// Levelling a rolled front photo: the bundled head render (credit in
// tests/data/SOURCES.md) leaned by known angles, read back and turned
// upright.

#include <gtest/gtest.h>

#include <cmath>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CHairHint.h"
#include "face/CPhotoLevel.h"

namespace {

// The photo with its top leaned toward the image's right by degrees, about
// (cx, cy).
CKXDib Leaned(const CKXDib& photo, double degrees, double cx, double cy)
{
    const CFaceBitmapProcessor bp;
    CKXDib out;
    out.CopyFrom(photo);
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const int sx = int(std::floor(cx + c * dx + s * dy)), sy = int(std::floor(cy - s * dx + c * dy));
            const bool inside = sx >= 0 && sy >= 0 && sx < photo.GetWidth() && sy < photo.GetHeight();
            bp.SetPixelQuad(out, x, y, inside ? bp.GetPixelQuad(photo, sx, sy) : CFaceBitmapProcessor::kMaskQuad);
        }
    return out;
}

long long HeadArea(const CKXDib& photo)
{
    long long area = 0;
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x)
            area += !CFaceBitmapProcessor::IsMask(facetest::At(photo, x, y));
    return area;
}

} // namespace

TEST(PhotoLevel, ReadsTheRollAndStandsTheHeadUpright)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    ASSERT_FALSE(front.IsEmpty());
    // The upright render reads as upright: it is left alone.
    CPhotoLevel upright;
    ASSERT_TRUE(upright.Measure(front));
    EXPECT_FALSE(upright.Needed());

    for (double degrees : { -8.0, -3.0, 4.0, 10.0 }) {
        SCOPED_TRACE(degrees);
        // Leaned about a point of the face, as a person tilts the head.
        const CKXDib leaned = Leaned(front, degrees, 253, 200);
        CPhotoLevel level;
        ASSERT_TRUE(level.Measure(leaned));
        EXPECT_NEAR(level.Degrees(), degrees, 0.75);
        CKXDib levelled;
        ASSERT_TRUE(level.Level(leaned, levelled));
        // Upright again, as much head as before, and points placed on the
        // leaned photo (the nose tip, an ear) map onto the levelled pixels
        // that show them.
        CPhotoLevel again;
        ASSERT_TRUE(again.Measure(levelled));
        EXPECT_FALSE(again.Needed()) << again.Degrees();
        EXPECT_NEAR(double(HeadArea(levelled)), double(HeadArea(leaned)), 0.02 * double(HeadArea(leaned)));
        for (const auto& [px, py] : { std::pair { 253, 206 }, { 160, 190 } }) {
            float x = float(px) + 0.5f, y = float(py) + 0.5f;
            level.Map(x, y);
            const uint32_t shown = facetest::At(levelled, int(std::floor(x)), int(std::floor(y)));
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near |= facetest::At(leaned, px + dx, py + dy) == shown;
            EXPECT_TRUE(near) << px << "," << py;
        }
    }

    // A photo without a head cannot be read.
    CKXDib background(64, 64, 32);
    background.FillValue(0xffff00ffu);
    CPhotoLevel none;
    EXPECT_FALSE(none.Measure(background));
    EXPECT_FALSE(none.Needed());
}

// The hairline drawn on a leaning front photo turns with it, also when the
// hint was drawn on the photo before rows were cut from its top: the hair
// lies on the levelled head as it lay on the leaning one.
TEST(PhotoLevel, TurnsTheHairlineWithThePhoto)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    ASSERT_FALSE(front.IsEmpty());
    const CKXDib leaned = Leaned(front, 6, 253, 200);
    CPhotoLevel level;
    ASSERT_TRUE(level.Measure(leaned));
    ASSERT_TRUE(level.Needed());
    CKXDib levelled;
    ASSERT_TRUE(level.Level(leaned, levelled));
    constexpr uint32_t kHair = 0xff402010;
    const int w = leaned.GetWidth(), h = leaned.GetHeight();
    for (int cut : { 0, 30 }) {
        SCOPED_TRACE(cut);
        // Hair on every head pixel of the top 150 rows, drawn on the photo
        // with cut more rows on top.
        CKXDib mask(w, h + cut, 32);
        mask.FillValue(0);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < w; ++x)
                if (!CFaceBitmapProcessor::IsMask(facetest::At(leaned, x, y)))
                    facetest::Put(mask, x, y + cut, kHair);
        CHairHint hint;
        hint.SetSpans({}, {}, 0, 253, kHair);
        hint.SetSplitColumn(253);
        ASSERT_EQ(1, hint.FromMask(mask));
        auto onHead = [&](const CHairHint& hair, const CKXDib& photo) {
            CKXDib drawn;
            EXPECT_EQ(1, hair.ToMask(drawn, false));
            long long all = 0, head = 0;
            for (int y = cut; y < drawn.GetHeight(); ++y)
                for (int x = 0; x < w; ++x)
                    if (facetest::At(drawn, x, y) == kHair) {
                        ++all;
                        head += !CFaceBitmapProcessor::IsMask(facetest::At(photo, x, y - cut));
                    }
            return all ? double(head) / double(all) : 0.0;
        };
        // Left as drawn, much of the hair would hang off the levelled head.
        EXPECT_LT(onHead(hint, levelled), 0.98);
        level.Map(hint, cut);
        EXPECT_EQ(hint.GetRows(), h + cut);
        EXPECT_GE(onHead(hint, levelled), 0.995);
    }
}
