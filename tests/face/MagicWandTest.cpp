// SPDX-License-Identifier: GPL-3.0-or-later
// Colour distance, the wand's colour test and the magic wand itself, on
// drawn fixtures, a head render (Lee Perry-Smith scan, CC BY 3.0, see
// tests/data/SOURCES.md), a photograph (Grace Hopper, US Navy) and a
// photo-sized region that a recursive fill could not hold on the stack.
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <random>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CColorMatcher.h"

using namespace facetest;

namespace {

constexpr uint32_t kMask = CFaceBitmapProcessor::kMaskQuad;
const double kRightAngle = std::acos(0.0);

// The wand's test written out from its definition.
bool WandMatches(uint32_t seed, uint32_t pixel)
{
    return (seed >> 24) == (pixel >> 24) && 5 * CFaceBitmapProcessor::ColorDistance(seed, pixel) <= 0.35;
}

// Breadth-first fill of the pixels for which test holds, 4-connected to
// the seed: what the wand must mask.
template <class Test>
std::vector<bool> Reachable(const CKXDib& image, int sx, int sy, Test test)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<bool> seen(size_t(w) * h, false);
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    seen[size_t(sy) * w + sx] = true;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h || seen[size_t(n[1]) * w + n[0]])
                continue;
            if (test(At(image, n[0], n[1]))) {
                seen[size_t(n[1]) * w + n[0]] = true;
                queue.push_back({n[0], n[1]});
            }
        }
    }
    return seen;
}

// Checks that exactly the reachable pixels became mask and all others kept
// their value; returns how many were masked.
long ExpectMaskedExactly(const CKXDib& before, const CKXDib& after, const std::vector<bool>& reachable)
{
    long masked = 0, wrong = 0;
    for (int y = 0; y < before.GetHeight(); ++y)
        for (int x = 0; x < before.GetWidth(); ++x) {
            const bool in = reachable[size_t(y) * before.GetWidth() + x];
            const uint32_t expected = in ? kMask : At(before, x, y);
            if (At(after, x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << At(after, x, y)
                              << ", expected " << expected;
            masked += in;
        }
    EXPECT_EQ(wrong, 0);
    return masked;
}

} // namespace

TEST(ColorDistance, FiguresOfParallelGrayAndEqualLengthColours)
{
    struct Case {
        const char* what;
        uint32_t a, b;
        double distance;
    } cases[] = {
        {"parallel colours", Quad(200, 100, 50), Quad(100, 50, 25), 0},
        {"the same colour", Quad(12, 34, 56), Quad(12, 34, 56), 0},
        {"grays 40 and 200 (lengths 277 apart)", Quad(40, 40, 40), Quad(200, 200, 200), 5},
        {"grays 100 and 140 (lengths 69 apart)", Quad(100, 100, 100), Quad(140, 140, 140), 0},
        {"alpha plays no part", Quad(200, 100, 50, 0), Quad(100, 50, 25, 255), 0},
        // Equally long but at right angles: not the same colour.
        {"pure red and pure blue", Quad(255, 0, 0), Quad(0, 0, 255), kRightAngle},
        {"black and red (255 apart)", Quad(0, 0, 0), Quad(255, 0, 0), 5 * kRightAngle},
        {"red and green, 50 apart in length", Quad(100, 0, 0), Quad(0, 150, 0), kRightAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(CFaceBitmapProcessor::ColorDistance(c.a, c.b), c.distance, 1e-9);
        EXPECT_NEAR(CFaceBitmapProcessor::ColorDistance(c.b, c.a), c.distance, 1e-9);
    }
}

TEST(ColorMatcher, AgreesWithTheDistanceFormula)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255), nudge(-12, 12), alpha(0, 3);
    long matches = 0;
    for (int s = 0; s < 300; ++s) {
        const int r = byte(random), g = byte(random), b = byte(random);
        const uint32_t seed = Quad(r, g, b, 255);
        CColorMatcher matcher(seed);
        for (int i = 0; i < 400; ++i) {
            uint32_t pixel;
            switch (i % 4) {
            case 0: // anywhere
                pixel = Quad(byte(random), byte(random), byte(random), 255);
                break;
            case 1: // near the seed, where the threshold lies
            case 2: {
                auto near = [&](int c) { return std::clamp(c + nudge(random), 0, 255); };
                pixel = Quad(near(r), near(g), near(b), 255);
                break;
            }
            default: { // a shade of it, sometimes with another alpha
                const double f = (byte(random) + 1) / 128.0;
                auto shade = [&](int c) { return std::clamp(int(c * f) + nudge(random) / 6, 0, 255); };
                pixel = Quad(shade(r), shade(g), shade(b), alpha(random) ? 255 : 254);
                break;
            }
            }
            const bool expected = WandMatches(seed, pixel);
            matches += expected;
            ASSERT_EQ(matcher.Matches(pixel), expected) << std::hex << "seed " << seed << " pixel " << pixel;
        }
    }
    EXPECT_GT(matches, 1000); // the threshold was really exercised
}

TEST(MagicWand, MasksTheConnectedRegionOfDrawnFixtures)
{
    const uint32_t back = Quad(40, 90, 160), skin = Quad(200, 150, 120);
    auto legend = [&](char c) {
        switch (c) {
        case '.': return back;
        case 's': return Quad(20, 45, 80);      // a shadow of the background: same direction
        case 'h': return Quad(90, 40, 160);     // as long as the background, other hue
        case 'a': return back & 0x80ffffffu;    // the background colour at another alpha
        case 'm': return kMask;
        default: return skin;
        }
    };
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int x, y;
        std::vector<std::string> after;
    } cases[] = {
        {"row ends stay, the last column leads down, islands and other alphas stay",
         {"......",
          "####..",
          "#.###.",
          "####a.",
          "##...."},
         0, 0,
         {"mmmmmm",
          "####mm",
          "#.###m",
          "####am",
          "##mmmm"}},
        {"shadows of the seed colour match, other hues do not",
         {"#..ss#",
          "#h.#s#",
          "#..#s#",
          "hhhhhh"},
         4, 2,
         {"#mmmm#",
          "#hm#m#",
          "#mm#m#",
          "hhhhhh"}},
    };
    CFaceBitmapProcessor processor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKXDib image = Draw(c.before, legend);
        image.SetModified(0);
        EXPECT_EQ(processor.MagicWand(image, c.x, c.y), 1);
        EXPECT_EQ(image.IsModified(), 1);
        const CKXDib expected = Draw(c.after, legend);
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                EXPECT_EQ(At(image, x, y), At(expected, x, y)) << "at (" << x << ", " << y << ")";
    }
}

TEST(MagicWand, SeedOfTheMaskColourChangesNothing)
{
    CFaceBitmapProcessor processor;
    for (const uint32_t seed : {kOpaqueMask, kMask, 0x80ff00ffu}) {
        SCOPED_TRACE(seed);
        CKXDib image(8, 8, 32);
        image.FillValue(seed);
        Put(image, 4, 4, Quad(1, 2, 3));
        CKXDib before;
        before.CopyFrom(image);
        EXPECT_EQ(processor.MagicWand(image, 1, 1), 1);
        EXPECT_EQ(std::memcmp(image.GetBits(), before.GetBits(), size_t(image.GetImageSize())), 0);
    }
}

TEST(MagicWand, EndsWhenTheFillValueStillMatchesTheSeed)
{
    // Alpha 0 and a hair off the mask colour: what the wand writes matches
    // the seed again, so filled pixels must not be visited twice.
    CKXDib image(50, 40, 32);
    image.FillValue(0x00fe00ff);
    Put(image, 10, 10, Quad(0, 200, 0, 0));
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.MagicWand(image, 0, 0), 1);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(At(image, x, y), (x == 10 && y == 10) ? Quad(0, 200, 0, 0) : kMask);
}

TEST(MagicWand, RefusesBadImagesAndSeeds)
{
    CFaceBitmapProcessor processor;
    CKXDib empty, deep(4, 4, 24), image(4, 4, 32);
    EXPECT_EQ(processor.MagicWand(empty, 0, 0), 0);
    EXPECT_EQ(processor.MagicWand(deep, 0, 0), 0);
    EXPECT_EQ(processor.MagicWand(image, 4, 0), 0);
    EXPECT_EQ(processor.MagicWand(image, 0, -1), 0);
}

TEST(MagicWand, HeadRenderOnABackdrop)
{
    CKXDib image = LoadPng("head/lps_front.png");
    ASSERT_FALSE(image.IsEmpty());
    ASSERT_EQ(At(image, 10, 10), kOpaqueMask);
    CFaceBitmapProcessor processor;
    // As rendered, the background is mask colour already: nothing to do.
    CKXDib rendered;
    rendered.CopyFrom(image);
    ASSERT_EQ(processor.MagicWand(image, 10, 10), 1);
    ASSERT_EQ(std::memcmp(image.GetBits(), rendered.GetBits(), size_t(image.GetImageSize())), 0);

    // On a plain blue backdrop the wand must take exactly the backdrop
    // connected to the corner: no pixel of the head beside it.
    const uint32_t backdrop = Quad(40, 90, 160);
    processor.ReplaceColor(image, kOpaqueMask, backdrop);
    CKXDib before;
    before.CopyFrom(image);
    ASSERT_EQ(processor.MagicWand(image, 10, 10), 1);
    const auto expected = Reachable(before, 10, 10, [&](uint32_t p) { return p == backdrop; });
    const long masked = ExpectMaskedExactly(before, image, expected);
    EXPECT_GT(masked, 512 * 512 / 3);
}

TEST(MagicWand, PhotographBackground)
{
    // A real background is not one colour: the set is whatever matches by
    // the distance rule, reached through matching pixels.
    CKXDib image = LoadPng("photos/hopper.png");
    ASSERT_FALSE(image.IsEmpty());
    CKXDib before;
    before.CopyFrom(image);
    const uint32_t seed = At(image, 110, 10);
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.MagicWand(image, 110, 10), 1);
    const auto expected = Reachable(before, 110, 10, [&](uint32_t p) { return WandMatches(seed, p); });
    const long masked = ExpectMaskedExactly(before, image, expected);
    EXPECT_GT(masked, 1000);
}

TEST(MagicWand, PhotoSizedSerpentineDoesNotExhaustTheStack)
{
    // 4000 x 3000: walls on every odd column with a gap at the bottom or
    // the top in turn, so the background is one path of six million pixels
    // that a recursive fill would follow one call per row of each column.
    const int w = 4000, h = 3000;
    const uint32_t back = Quad(90, 120, 60), wall = Quad(220, 180, 150);
    CKXDib image(w, h, 32);
    image.FillValue(back);
    for (int x = 1; x < w; x += 2) {
        const int gap = x % 4 == 1 ? h - 1 : 0;
        for (int y = 0; y < h; ++y)
            if (y != gap)
                Put(image, x, y, wall);
    }
    CFaceBitmapProcessor processor;
    ASSERT_EQ(processor.MagicWand(image, 0, 0), 1);
    long masked = 0, walls = 0, other = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.GetRow(y));
        for (int x = 0; x < w; ++x)
            row[x] == kMask ? ++masked : row[x] == wall ? ++walls : ++other;
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(walls, long(w / 2) * (h - 1));
    EXPECT_EQ(masked, long(w) * h - walls);
}
