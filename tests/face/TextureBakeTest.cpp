// SPDX-License-Identifier: GPL-3.0-or-later
// The texture painted from the photos (the bundled head scan's renders and
// hand hints, credit in tests/data/SOURCES.md): where the profile sees the
// back of the head edge-on, its rows drawn out round the head must not show
// as horizontal streaks, while the face, seen squarely, keeps its detail;
// the two photos share the cheeks without a line at any ring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FaceTestUtil.h"
#include "face/CHeadBuild.h"

namespace {

// Mean change of the green channel from one texel to the next, down the
// texture and across it, over columns [x0, x1) and rows [y0, y1).
struct Change {
    double down = 0, across = 0;
};

Change Measure(const CKXDib& texture, int x0, int x1, int y0, int y1)
{
    Change c;
    long long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int g = int((facetest::At(texture, x, y) >> 8) & 0xff);
            c.down += std::abs(int((facetest::At(texture, x, y + 1) >> 8) & 0xff) - g);
            c.across += std::abs(int((facetest::At(texture, x + 1, y) >> 8) & 0xff) - g);
            ++n;
        }
    c.down /= double(n), c.across /= double(n);
    return c;
}

CHeadBuild::Input HandHintedInput(CKXDib& front, CKXDib& side, CNoseHint& nose, CEarHint& first, CEarHint& second)
{
    CHeadBuild::Input input;
    input.front = &front;
    input.side = &side;
    input.nose = &nose;
    input.rightEar = &first;
    input.leftEar = &second;
    input.adjustIllumination = false;
    return input;
}

// Every head pixel of the photo in one colour (the mask kept).
void Flatten(CKXDib& photo, uint32_t quad)
{
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x)
            if (!CFaceBitmapProcessor::IsMask(facetest::At(photo, x, y)))
                facetest::Put(photo, x, y, quad);
}

} // namespace

TEST(TextureBake, TheBackOfTheHeadShowsNoStreaksAndTheFaceKeepsItsDetail)
{
    CKXDib front = facetest::LoadPng("head/lps_front.png"), side = facetest::LoadPng("head/lps_profile_left.png");
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    CKXDib texture;
    ASSERT_EQ(CHeadBuild().PaintTexture(HandHintedInput(front, side, nose, first, second), 1024, texture), CHeadBuild::kOk);
    const int size = texture.GetWidth();
    ASSERT_EQ(size, 1024);

    // The back of the head: the texture's first sixteenth of columns, from
    // the crown's rows to the shoulders'. Painted straight from the
    // profile, it changed 3.7 times as much from row to row as along the
    // rows (1.16 against 0.31 levels).
    const Change back = Measure(texture, 0, size / 16, size / 8, size - size / 8);
    EXPECT_LT(back.down, 0.5) << back.down;
    EXPECT_LT(back.down, 2.5 * back.across) << back.down << " against " << back.across;
    // The cheek, seen squarely by the front photo, keeps its stubble: it
    // changes from texel to texel as much as painted without the mend.
    const Change cheek = Measure(texture, 5 * size / 16, 6 * size / 16, 3 * size / 8, 5 * size / 8);
    EXPECT_GT(cheek.across, 2.0) << cheek.across;
    EXPECT_GT(cheek.down, 2.0) << cheek.down;
}

TEST(TextureBake, TheCheeksGoOverFromOnePhotoToTheOtherWithoutALineAtAnyRing)
{
    // The front photo's head all green, the profile's all black: a texel's
    // green is the front photo's share there.
    CKXDib front = facetest::LoadPng("head/lps_front.png"), side = facetest::LoadPng("head/lps_profile_left.png");
    Flatten(front, facetest::Quad(0, 255, 0));
    Flatten(side, facetest::Quad(0, 0, 0));
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    CKXDib texture;
    ASSERT_EQ(CHeadBuild().PaintTexture(HandHintedInput(front, side, nose, first, second), 1024, texture), CHeadBuild::kOk);

    // Down each cell over both cheeks (cells 18-23 and 41-46, from the brow
    // to the chin) the share, the mean across the cell, may change its slope
    // from one texel row to the next only a little: a step at a ring is a
    // line across the cheek. Both photos show there, changing over.
    double worst = 0, low = 255, high = 0;
    for (const int cell : { 18, 19, 20, 21, 22, 23, 41, 42, 43, 44, 45, 46 }) {
        auto share = [&](int y) {
            double sum = 0;
            for (int x = cell * 16; x < cell * 16 + 16; ++x)
                sum += double((facetest::At(texture, x, y) >> 8) & 0xff);
            return sum / 16;
        };
        for (int y = 424; y < 724; ++y) {
            worst = std::max(worst, std::fabs(share(y - 1) - 2 * share(y) + share(y + 1)));
            low = std::min(low, share(y)), high = std::max(high, share(y));
        }
    }
    EXPECT_LT(low, 16);
    EXPECT_GT(high, 96);
    // With each ring's own normals (their sums as long as the triangles are
    // large), 2.9 levels.
    EXPECT_LT(worst, 1.5) << worst;
}

TEST(TextureBake, TheBalancedPhotosAgreeWhereOneHandsOverToTheOther)
{
    // The front photo in warm light, the profile in cool light, and down
    // the middle of the face a dark beard that only the front photo sees
    // squarely: over the whole heads the two mean colours differ by far
    // more than the light.
    CKXDib front = facetest::LoadPng("head/lps_front.png"), side = facetest::LoadPng("head/lps_profile_left.png");
    Flatten(front, facetest::Quad(210, 150, 120));
    Flatten(side, facetest::Quad(180, 150, 140));
    for (int y = 0; y < front.GetHeight(); ++y) {
        int left = front.GetWidth(), right = -1;
        for (int x = 0; x < front.GetWidth(); ++x)
            if (!CFaceBitmapProcessor::IsMask(facetest::At(front, x, y)))
                left = std::min(left, x), right = std::max(right, x);
        const int middle = (left + right) / 2, reach = (right - left) / 8;
        for (int x = middle - reach; x <= middle + reach && right >= 0; ++x)
            facetest::Put(front, x, y, facetest::Quad(60, 50, 40));
    }
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    CHeadBuild::Input input = HandHintedInput(front, side, nose, first, second);
    input.adjustIllumination = true;
    CKXDib texture;
    ASSERT_EQ(CHeadBuild().PaintTexture(input, 1024, texture), CHeadBuild::kOk);

    // Along each texel row of the cheeks (brow to chin), from where the
    // front photo hands over to the side photo's cells (18-26 and 37-45):
    // how far each channel strays, the largest less the smallest, on the
    // worst row.
    int worst = 0;
    for (int y = 424; y < 724; ++y)
        for (const int from : { 18, 37 })
            for (const int shift : { 16, 8, 0 }) {
                int low = 255, high = 0;
                for (int x = from * 16; x < (from + 9) * 16; ++x) {
                    const int level = int((facetest::At(texture, x, y) >> shift) & 0xff);
                    low = std::min(low, level), high = std::max(high, level);
                }
                worst = std::max(worst, high - low);
            }
    // Evened over the whole heads alone: 31 levels.
    EXPECT_LE(worst, 8) << worst;
}
