// SPDX-License-Identifier: GPL-3.0-or-later
// The ears and the back of the head. On the bundled head scan renders
// (credit in tests/data/SOURCES.md): each ear a flap leaning out from its
// front edge, wound like the head, its texture as large as the photo shows
// it (not stretched along a triangle), its back skin; the back of the head
// without the marks the side photo's grazing view of it paints twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CAutoHints.h"
#include "face/CEarBuilder.h"
#include "face/CEarHint.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CFaceBuilder.h"
#include "face/CMarkFilter.h"
#include "face/CNoseHint.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"

namespace {

struct Head {
    CKXDib front, side, texture;
    CFaceDescription description;
    C3DObject object;
    // The middle row's triangles before the ears: the shell's and the nose's.
    size_t beforeEars = 0;
    int frontCentre = 0;
};

// The bundled head built with the hand-placed hints, or with the hints
// placed from the photos alone.
void BuildHead(Head& head, bool placed = false)
{
    head.front = facetest::LoadPng("head/lps_front.png");
    head.side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(head.front.IsEmpty());
    ASSERT_FALSE(head.side.IsEmpty());
    CNoseHint nose;
    CEarHint first, second;
    if (placed)
        ASSERT_TRUE(CAutoHints().Place(head.front, head.side, nose, first, second));
    else
        ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    CFaceBuilder builder;
    builder.SetImages(&head.front, &head.side, nullptr);
    builder.SetAdjustIllumination(false);
    // The ears' triangles come last; how many, a head with ears alone tells.
    builder.SetHints(nullptr, &first, &second);
    ASSERT_EQ(1, builder.BuildShell(&head.description, nullptr));
    ASSERT_EQ(1, builder.AddFeatures(&head.description));
    const size_t ears = head.description.GetRow(head.description.RowCount() / 2)->size() - 128;
    builder.SetHints(&nose, &first, &second);
    ASSERT_EQ(1, builder.BuildShell(&head.description, nullptr));
    ASSERT_EQ(1, builder.AddFeatures(&head.description));
    head.beforeEars = head.description.GetRow(head.description.RowCount() / 2)->size() - ears;
    ASSERT_EQ(1, builder.BuildTexture(&head.description, &head.texture, nullptr));
    builder.BuildObject(&head.description, &head.object, nullptr);
    head.frontCentre = CFaceBitmapProcessor().FindCenterColumn(head.front);
}

struct Vec {
    double x, y, z;
};
Vec Sub(const CVertex& a, const CVertex& b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
Vec Cross(const Vec& a, const Vec& b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

// Red, green and blue as the eye weighs them, 0..255.
int Brightness(uint32_t rgb) { return (int(rgb & 0xff) + 2 * int((rgb >> 8) & 0xff) + int((rgb >> 16) & 0xff) + 2) / 4; }

// The texel the renderer shows at texture coordinates (u, v).
uint32_t TexelAt(const CKXDib& texture, float u, float v)
{
    const int w = texture.GetWidth(), h = texture.GetHeight();
    return CFaceBitmapProcessor().GetPixelColor(texture, std::clamp(int(u * float(w)), 0, w - 1), std::clamp(int(v * float(h)), 0, h - 1));
}

// How far each texel of the columns [from, to) stands out in brightness
// from the median of the 9 x 5 texels round it, at most.
int WorstMark(const CKXDib& texture, int from, int to, int top)
{
    const CFaceBitmapProcessor bp;
    const int w = texture.GetWidth(), h = texture.GetHeight();
    int worst = 0;
    std::vector<int> around;
    for (int y = top; y < h; ++y)
        for (int x = from; x < to; ++x) {
            around.clear();
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    around.push_back(Brightness(bp.GetPixelColor(texture, ((x + dx) % w + w) % w, std::clamp(y + dy, 0, h - 1))));
            std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
            worst = std::max(worst, std::abs(Brightness(bp.GetPixelColor(texture, (x % w + w) % w, y)) - around[around.size() / 2]));
        }
    return worst;
}

// How far out (signed by side) the triangles reach at height y, seen from
// the front: the furthest point of any of them cut at y.
float FrontReach(const std::vector<const CFaceTriangle*>& triangles, float y, int side)
{
    float reach = -1e30f;
    for (const CFaceTriangle* t : triangles)
        for (int e = 0; e < 3; ++e) {
            const CVertex& a = t->corners[e];
            const CVertex& b = t->corners[(e + 1) % 3];
            if ((a.y - y) * (b.y - y) > 0 || a.y == b.y)
                continue;
            reach = std::max(reach, float(side) * (a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x)));
        }
    return reach;
}

} // namespace

TEST(EarBuilder, BundledEarsLeanBackFaceOutAndTakeUnstretchedTexture)
{
    Head head;
    BuildHead(head);
    const CFaceDescription::Row& middle = *head.description.GetRow(head.description.RowCount() / 2);
    ASSERT_GT(middle.size(), head.beforeEars);
    // The head's own triangles are wound so that (c1 - c0) x (c2 - c0)
    // points into it.
    for (size_t k = 0; k < 128; ++k) {
        const CVertex* c = middle[k].corners;
        const Vec n = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
        ASSERT_LT(n.x * (c[0].x + c[1].x + c[2].x) + n.z * (c[0].z + c[1].z + c[2].z), 0);
    }
    const PhotoFrame frame { head.front.GetHeight(), head.side.GetHeight(), head.frontCentre, 0, 1 };
    const CEarBuilder shell(head.description, frame, nullptr);
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "image-left ear" : "image-right ear");
        std::vector<const CFaceTriangle*> ear;
        for (size_t k = head.beforeEars; k < middle.size(); ++k)
            if ((middle[k].corners[0].x < 0) == first)
                ear.push_back(&middle[k]);
        ASSERT_FALSE(ear.empty());
        float front = -1e30f, back = 1e30f;
        const CVertex* outermost = nullptr;
        for (const CFaceTriangle* t : ear)
            for (const CVertex& c : t->corners) {
                                front = std::max(front, c.z), back = std::min(back, c.z);
                if (!outermost || std::fabs(c.x) > std::fabs(outermost->x))
                    outermost = &c;
            }
        // A flap hinged at its front edge: that edge lies on the head, the
        // part standing out furthest lies in the ear's back half.
        EXPECT_LT(outermost->z, (front + back) / 2);
        for (const CFaceTriangle* t : ear)
            for (const CVertex& c : t->corners) {
                float surface = 0;
                if (c.z < front - 0.5f || !shell.SurfaceX(c.y, c.z, first ? -1 : 1, surface))
                    continue;
                // Joined to the head, not a wall standing off it.
                EXPECT_LT(std::fabs(c.x - surface), 1.0f) << "front edge " << c.y;
            }
        // Wound like the head, all one way round: no edge is walked twice
        // in the same direction, and the outermost triangle faces out.
        std::map<std::array<long, 6>, int> walked;
        auto key = [](const CVertex& a, const CVertex& b) {
            return std::array<long, 6> { std::lround(a.x * 1000), std::lround(a.y * 1000), std::lround(a.z * 1000),
                                         std::lround(b.x * 1000), std::lround(b.y * 1000), std::lround(b.z * 1000) };
        };
        const CFaceTriangle* outer = nullptr;
        for (const CFaceTriangle* t : ear) {
            const CVertex* c = t->corners;
            if (Length(Cross(Sub(c[1], c[0]), Sub(c[2], c[0]))) < 1e-6)
                continue;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(1, ++walked[key(c[i], c[(i + 1) % 3])]) << "edge walked twice at " << c[i].y << ", " << c[i].z;
            for (const CVertex& v : t->corners)
                if (&v == outermost)
                    outer = t;
        }
        ASSERT_NE(nullptr, outer);
        const Vec n = Cross(Sub(outer->corners[1], outer->corners[0]), Sub(outer->corners[2], outer->corners[0]));
        EXPECT_LT(n.x * (first ? -1 : 1), 0);

        for (const CFaceTriangle* t : ear) {
            const CVertex* c = t->corners;
            const Vec n = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
            // The triangle as the side photo sees it (a wall of the ear's
            // relief facing up or forward shows small in it).
            const double area = std::fabs(n.x) / 2;
            if (area < 2)
                continue;
            // Its texture as large as the photos show it (about a third of
            // a texel per square pixel seen straight on), not a sliver
            // stretched along it.
            const double texels = std::fabs((c[1].u - c[0].u) * (c[2].v - c[0].v) - (c[2].u - c[0].u) * (c[1].v - c[0].v)) / 2 * 256 * 256;
            EXPECT_GT(texels, 0.03 * area) << "stretched at " << c[0].y << ", " << c[0].z;
        }
    }
}

TEST(EarBuilder, BundledEarsHaveARimRoundAHollowAndAThinBack)
{
    Head head;
    BuildHead(head);
    const CFaceDescription::Row& middle = *head.description.GetRow(head.description.RowCount() / 2);
    const PhotoFrame frame { head.front.GetHeight(), head.side.GetHeight(), head.frontCentre, 0, 1 };
    const CEarBuilder shell(head.description, frame, nullptr);
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "image-left ear" : "image-right ear");
        const int side = first ? -1 : 1;
        // The concha's middle: the corner most triangles of the ear share.
        std::map<std::array<long, 3>, int> shared;
        std::vector<const CVertex*> corners;
        for (size_t k = head.beforeEars; k < middle.size(); ++k)
            for (const CVertex& c : middle[k].corners)
                if ((c.x < 0) == first) {
                    ++shared[{ std::lround(c.x * 100), std::lround(c.y * 100), std::lround(c.z * 100) }];
                    corners.push_back(&c);
                }
        ASSERT_FALSE(corners.empty());
        auto most = std::max_element(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        const float hollowX = float(most->first[0]) / 100, hollowY = float(most->first[1]) / 100, hollowZ = float(most->first[2]) / 100;
        float hollowSurface = 0;
        ASSERT_TRUE(shell.SurfaceX(hollowY, hollowZ, side, hollowSurface));
        const float hollow = float(side) * (hollowX - hollowSurface);
        // The rim: the furthest any corner stands off the head.
        float rim = 0;
        for (const CVertex* c : corners) {
            float surface = 0;
            if (shell.SurfaceX(c->y, c->z, side, surface))
                rim = std::max(rim, float(side) * (c->x - surface));
        }
        EXPECT_GT(rim, 6.0f);
        EXPECT_LT(hollow, 0.4f * rim) << "the concha stands " << hollow << " off the head, the rim " << rim;
        // Thin: every corner behind the outer face at its height and depth
        // lies within two pixels of it or on the head.
        float thickest = 0;
        for (const CVertex* c : corners) {
            float outer = -1e30f;
            for (const CVertex* o : corners)
                if (std::fabs(o->y - c->y) < 1e-3f && std::fabs(o->z - c->z) < 1e-3f)
                    outer = std::max(outer, float(side) * o->x);
            float surface = 0;
            if (shell.SurfaceX(c->y, c->z, side, surface) && float(side) * (c->x - surface) > 0.5f)
                thickest = std::max(thickest, outer - float(side) * c->x);
        }
        EXPECT_LE(thickest, 2.0f);
    }
}

TEST(EarBuilder, BundledEarsBackIsSkin)
{
    Head head;
    BuildHead(head);
    const CFaceDescription::Row& middle = *head.description.GetRow(head.description.RowCount() / 2);
    // The ear's back faces backward (after the winding above: the normal
    // (c1 - c0) x (c2 - c0) points forward); the skin behind the ear in the
    // side photo is no darker than the head round it, the ear's picture is.
    long long sum = 0, count = 0;
    int darkest = 255;
    for (size_t k = head.beforeEars; k < middle.size(); ++k) {
        const CVertex* c = middle[k].corners;
        const Vec n = Cross(Sub(c[1], c[0]), Sub(c[2], c[0]));
        if (Length(n) < 4 || n.z < 0.7 * Length(n))
            continue;
        for (int i = 0; i < 3; ++i) {
            const int b = Brightness(TexelAt(head.texture, c[i].u, c[i].v));
            sum += b, ++count;
            darkest = std::min(darkest, b);
        }
    }
    ASSERT_GT(count, 0);
    // The skin of the back of the head, for comparison: its median.
    std::vector<int> skin;
    const CFaceBitmapProcessor bp;
    for (int y = 8; y < head.texture.GetHeight(); ++y)
        for (int x = 0; x < head.texture.GetWidth() * 10 / 64; ++x)
            skin.push_back(Brightness(bp.GetPixelColor(head.texture, x, y)));
    std::nth_element(skin.begin(), skin.begin() + skin.size() / 2, skin.end());
    const int median = skin[skin.size() / 2];
    EXPECT_GE(darkest, median - 12);
    EXPECT_NEAR(double(sum) / double(count), median, 8);
}

TEST(EarBuilder, BundledBackOfTheHeadHasNoMarks)
{
    Head head;
    BuildHead(head);
    // The back quadrants, short of the ears, below the flat crown rows.
    const int w = head.texture.GetWidth();
    const int worst = std::max(WorstMark(head.texture, 0, w * 10 / 64, 8), WorstMark(head.texture, w * 54 / 64, w, 8));
    EXPECT_LE(worst, 16);
}

TEST(MarkFilter, EvensOutMarksOnTheBackKeepsGrainAndTheRest)
{
    // Skin with a grain of up to 6 levels, a light dash and a dark spot on
    // the back (near either end of the texture), and the same dash on the
    // side of the head, which stays.
    constexpr int kSize = 256;
    CKXDib texture(kSize, kSize, 32);
    const CFaceBitmapProcessor bp;
    auto grain = [](int x, int y) { return 190 + ((x * 7 + y * 13) % 13) - 6; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int g = grain(x, y);
            bp.SetPixelColor(texture, x, y, 0xff000000u | uint32_t(g) | uint32_t(g - 30) << 8 | uint32_t(g - 40) << 16);
        }
    struct Mark {
        int x, y, width, height, lift;
    } marks[] = { { 12, 100, 10, 1, 40 }, { 246, 60, 3, 2, -70 }, { 120, 100, 10, 1, 40 } };
    for (const Mark& m : marks)
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x) {
                const int g = grain(x, y) + m.lift;
                bp.SetPixelColor(texture, x, y, 0xff000000u | uint32_t(g) | uint32_t(g - 30) << 8 | uint32_t(g - 40) << 16);
            }
    CKXDib before;
    before.CopyFrom(texture);
    CMarkFilter::Apply(texture, 48);
    auto inMark = [&](int x, int y) {
        for (const Mark& m : marks)
            if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height)
                return &m;
        return static_cast<const Mark*>(nullptr);
    };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint32_t now = bp.GetPixelColor(texture, x, y) & 0xffffff;
            const Mark* m = inMark(x, y);
            if (m && (m->x < 48 || m->x >= kSize - 48)) {
                SCOPED_TRACE(testing::Message() << "mark at " << x << ", " << y);
                EXPECT_LE(std::abs(Brightness(now) - (grain(x, y) - 25)), 12);
            } else {
                ASSERT_EQ(bp.GetPixelColor(before, x, y) & 0xffffff, now) << x << ", " << y;
            }
        }
}

// Seen from the front, the lobe's lower outer corner is rounded, not cut
// off by a straight slant: over its lowest rows the ear comes in toward the
// head as a circle's edge does, more steeply the nearer the bottom.
TEST(EarBuilder, BundledLobesRoundOffAtTheBottomFromTheFront)
{
    const struct {
        const char* hints;
        bool placed;
    } cases[] = { { "hand-placed hints", false }, { "hints placed from the photos", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hints);
        Head head;
        BuildHead(head, c.placed);
        const CFaceDescription::Row& middle = *head.description.GetRow(head.description.RowCount() / 2);
        for (const bool first : { true, false }) {
            SCOPED_TRACE(first ? "image-left ear" : "image-right ear");
            const int side = first ? -1 : 1;
            std::vector<const CFaceTriangle*> ear;
            float lo = 1e30f;
            for (size_t k = head.beforeEars; k < middle.size(); ++k)
                if ((middle[k].corners[0].x < 0) == first) {
                    ear.push_back(&middle[k]);
                    for (const CVertex& v : middle[k].corners)
                        lo = std::min(lo, v.y);
                }
            ASSERT_FALSE(ear.empty());
            // The ear's reach just above its bottom, 1.5 and 3 pixels up.
            const float bottom = FrontReach(ear, lo + 0.05f, side), mid = FrontReach(ear, lo + 1.55f, side);
            const float up = FrontReach(ear, lo + 3.05f, side);
            ASSERT_LT(bottom, up);
            // A straight slant comes in as far over both spans.
            EXPECT_GT(mid - bottom, 1.5f * (up - mid)) << "reach " << bottom << ", " << mid << ", " << up;
        }
    }
}
