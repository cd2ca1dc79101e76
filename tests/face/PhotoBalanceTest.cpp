// SPDX-License-Identifier: GPL-3.0-or-later
// Front and side photos of one head in different light come out of the
// colour balance with the same mean head colour; the mask colour and the
// pixels' alpha are kept. The renders of the head scan (Lee Perry-Smith,
// CC BY 3.0, see tests/data/SOURCES.md), relit.
#include <gtest/gtest.h>

#include <array>

#include "FaceTestUtil.h"
#include "face/CPhotoBalance.h"

using namespace facetest;

namespace {

void Relight(CKXDib& photo, double r, double g, double b)
{
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x) {
            const uint32_t p = At(photo, x, y);
            if (CFaceBitmapProcessor::IsMask(p))
                continue;
            auto scale = [](uint32_t v, double k) { return std::min(255, int(v * k + 0.5)); };
            Put(photo, x, y, Quad(scale((p >> 16) & 0xff, r), scale((p >> 8) & 0xff, g), scale(p & 0xff, b), int(p >> 24)));
        }
}

std::array<double, 3> HeadMean(const CKXDib& photo)
{
    std::array<double, 3> sum {};
    double count = 0;
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x) {
            const uint32_t p = At(photo, x, y);
            if (CFaceBitmapProcessor::IsMask(p))
                continue;
            sum[0] += (p >> 16) & 0xff, sum[1] += (p >> 8) & 0xff, sum[2] += p & 0xff, ++count;
        }
    return { sum[0] / count, sum[1] / count, sum[2] / count };
}

} // namespace

TEST(PhotoBalance, PhotosInDifferentLightGetOneMeanColour)
{
    CKXDib front = LoadPng("head/lps_front.png"), side = LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    ASSERT_FALSE(side.IsEmpty());
    const auto before = HeadMean(front);
    Relight(front, 1.08, 1.0, 0.92); // a warm lamp
    Relight(side, 0.8, 0.85, 0.95);  // a cool window, darker
    const uint32_t corner = At(front, 0, 0), alpha = At(side, 256, 250) >> 24;
    ASSERT_TRUE(CPhotoBalance::MatchColours(front, side));
    const auto f = HeadMean(front), s = HeadMean(side);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(f[c], s[c], 1.5) << c;
        // Between the two lights, near the colour the head has.
        EXPECT_NEAR(f[c], before[c], 0.12 * before[c]) << c;
    }
    EXPECT_EQ(At(front, 0, 0), corner);
    EXPECT_EQ(At(side, 256, 250) >> 24, alpha);

    // A photo without a head, or not 32-bit: nothing changes.
    CKXDib masked(16, 16, 32), deep(16, 16, 24);
    masked.FillValue(kOpaqueMask);
    const uint32_t face = At(front, 256, 200);
    EXPECT_FALSE(CPhotoBalance::MatchColours(front, masked));
    EXPECT_FALSE(CPhotoBalance::MatchColours(deep, side));
    EXPECT_EQ(At(front, 256, 200), face);
}
