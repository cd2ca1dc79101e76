// SPDX-License-Identifier: GPL-3.0-or-later
// A larger texture (for exports) keeps the layout of the project's 256 x 256
// one: on the bundled head scan renders (credit in tests/data/SOURCES.md)
// every texel of the small texture reappears in the matching 2 x 2 or 4 x 4
// block of the larger one, up to the finer sampling.

#include <gtest/gtest.h>

#include <cstdlib>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CFaceBuilder.h"
#include "model/CFaceDescription.h"

namespace {

CKXDib Paint(int size)
{
    CKXDib front = facetest::LoadPng("head/lps_front.png"), side = facetest::LoadPng("head/lps_profile_left.png");
    CNoseHint nose;
    CEarHint first, second;
    facetest::ReadHandHints(nose, first, second);
    CFaceBuilder builder;
    builder.SetImages(&front, &side, nullptr);
    builder.SetHints(&nose, &first, &second);
    builder.SetAdjustIllumination(false);
    if (size)
        builder.SetTextureSize(size);
    CFaceDescription d;
    CKXDib texture;
    if (builder.BuildShell(&d, nullptr) && builder.AddFeatures(&d))
        builder.BuildTexture(&d, &texture, nullptr);
    return texture;
}

} // namespace

TEST(FaceBuilder, LargerTexturesKeepTheLayout)
{
    const CKXDib small = Paint(0);
    ASSERT_EQ(256, small.GetWidth());
    const CFaceBitmapProcessor bp;
    for (int size : { 512, 1024 }) {
        SCOPED_TRACE(size);
        const CKXDib large = Paint(size);
        ASSERT_EQ(size, large.GetWidth());
        ASSERT_EQ(size, large.GetHeight());
        const int k = size / 256;
        long long diff = 0, count = 0;
        for (int y = 8; y < 248; ++y)
            for (int x = 0; x < 256; ++x) {
                const uint32_t a = bp.GetPixelColor(small, x, y), b = bp.GetPixelColor(large, k * x, k * y);
                for (int shift = 0; shift < 24; shift += 8)
                    diff += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
                count += 3;
            }
        EXPECT_LT(double(diff) / double(count), 8.0);
    }
}
