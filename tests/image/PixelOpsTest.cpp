// SPDX-License-Identifier: GPL-3.0-or-later
// The SIMD forms of the pixel loops must give the plain form's bytes.
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "image/CPixelOps.h"

namespace {

// Random pixels whose alphas favour 0 and 255 in runs, as skin bitmaps
// have them, so the all-clear and all-opaque shortcuts are taken too.
std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count)
{
    std::vector<uint32_t> pixels(count);
    uint32_t mode = 0;
    // Each pixel has a 1 in 8 chance of switching among mode 0 (alpha 0), mode 1 (alpha 255) and
    // mode 2 (random alpha). Mode starts at 0, so the leading pixels are clear.
    for (size_t i = 0; i < count; ++i) {
        if (random() % 8 == 0)
            mode = random() % 3;
        const uint32_t colour = random() & 0x00ffffffu;
        const uint32_t alpha = mode == 0 ? 0 : mode == 1 ? 255 : random() & 0xff;
        // The alpha goes into the top byte over a random 24-bit colour.
        pixels[i] = alpha << 24 | colour;
    }
    return pixels;
}

std::vector<const CPixelOps*> SimdForms()
{
    std::vector<const CPixelOps*> forms;
    // Get gives null for a kind this processor cannot run, so only the usable SIMD forms are
    // collected.
    for (auto kind : {CPixelOps::Kind::Sse2, CPixelOps::Kind::Avx2})
        if (const CPixelOps* ops = CPixelOps::Get(kind))
            forms.push_back(ops);
    return forms;
}

} // namespace

TEST(CPixelOps, SimdFormsMatchThePlainForm)
{
    const CPixelOps& plain = *CPixelOps::Get(CPixelOps::Kind::Plain);
    const auto forms = SimdForms();
    if (forms.empty())
        GTEST_SKIP() << "no SIMD form on this processor";
    // A fixed seed makes every round repeat exactly, so a failing round can be traced by its
    // number.
    std::mt19937 random(1234);
    for (const CPixelOps* ops : forms) {
        for (int round = 0; round < 300; ++round) {
            // Odd lengths and offsets reach the tails and unaligned starts.
            const size_t count = random() % 70;
            // Shifting the start by 0..2 pixels moves both rows off the vector's own alignment.
            const size_t offset = random() % 3;
            const auto src = RandomPixels(random, count + offset);
            const auto dst = RandomPixels(random, count + offset);
            // Boundary alphas plus one random value. round % 7 cycles through all seven.
            const uint8_t alphas[] = {0, 1, 127, 128, 254, 255, uint8_t(random())};
            SCOPED_TRACE(testing::Message() << ops->name << " round " << round << " count " << count);

            // Both forms start from the same copy of dst, so any byte that differs is the SIMD
            // form's doing.
            auto expected = dst, actual = dst;
            plain.BlendRow(expected.data() + offset, src.data() + offset, count);
            ops->BlendRow(actual.data() + offset, src.data() + offset, count);
            ASSERT_EQ(actual, expected) << "BlendRow";

            const uint8_t alpha = alphas[round % 7];
            expected = actual = dst;
            plain.BlendRowConstant(expected.data() + offset, src.data() + offset, count, alpha);
            ops->BlendRowConstant(actual.data() + offset, src.data() + offset, count, alpha);
            ASSERT_EQ(actual, expected) << "BlendRowConstant " << int(alpha);

            expected = actual = dst;
            plain.SetAlpha(expected.data() + offset, count, alpha);
            ops->SetAlpha(actual.data() + offset, count, alpha);
            ASSERT_EQ(actual, expected) << "SetAlpha";

            expected = actual = dst;
            // src is empty only when count and offset are both 0, and then 1 stands in so that
            // src[0] is never read.
            plain.FillValue(expected.data() + offset, count, src.empty() ? 1 : src[0]);
            ops->FillValue(actual.data() + offset, count, src.empty() ? 1 : src[0]);
            ASSERT_EQ(actual, expected) << "FillValue";
        }
    }
}

TEST(CPixelOps, BestIsTheWidestForm)
{
    // Best must pick AVX2 when it exists, then SSE2, then the plain loops.
    const CPixelOps& best = CPixelOps::Best();
    if (CPixelOps::Get(CPixelOps::Kind::Avx2))
        EXPECT_EQ(best.kind, CPixelOps::Kind::Avx2);
    else if (CPixelOps::Get(CPixelOps::Kind::Sse2))
        EXPECT_EQ(best.kind, CPixelOps::Kind::Sse2);
    else
        EXPECT_EQ(best.kind, CPixelOps::Kind::Plain);
}
