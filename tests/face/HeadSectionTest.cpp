// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "face/CHeadSection.h"

namespace {

constexpr float kShape = 1.75f; // the builder's usual curve width

CHeadSection::Measures Box(float skull)
{
    CHeadSection::Measures m;
    m.y = 100;
    m.leftWidth = 78;
    m.rightWidth = 82;
    m.frontDepth = 110;
    m.backDepth = 105;
    m.frontShape = kShape;
    m.head = 1;
    m.skull = skull;
    return m;
}

// How far the ring reaches in direction degrees (0 toward +x, 90 toward the
// face, -90 toward the back), against an ellipse through the same quadrant's
// box (1: on it, more: fuller).
double Fullness(const std::vector<CVertex>& ring, const CHeadSection::Measures& m, double degrees)
{
    const double t = degrees * M_PI / 180, c = std::cos(t), s = std::sin(t);
    double reach = -1e9;
    for (const CVertex& v : ring)
        reach = std::max(reach, v.x * c + v.z * s);
    const double w = c >= 0 ? m.rightWidth : m.leftWidth, d = s >= 0 ? m.frontDepth : m.backDepth;
    return reach / std::sqrt(w * w * c * c + d * d * s * s);
}

} // namespace

TEST(HeadSection, EveryShapeMeetsTheBoxThePhotosGive)
{
    // Whatever shape a ring takes between crown, vault, face and jaw, its
    // extents are the two photos' outlines on its row.
    const struct {
        float skull, frontReach;
    } cases[] = { { 0, -1 }, { 0.5f, -1 }, { 1, -1 }, { 1.5f, -1 }, { 2, -1 }, { 2, 0.45f }, { 2, 0.55f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "skull " << c.skull << " reach " << c.frontReach);
        CHeadSection::Measures m = Box(c.skull);
        m.frontReach = c.frontReach;
        const std::vector<CVertex> ring = CHeadSection::Ring(m, kShape, 1);
        ASSERT_EQ(size_t(CHeadSection::kPoints), ring.size());
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (const CVertex& v : ring) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
            EXPECT_EQ(m.y, v.y);
        }
        EXPECT_NEAR(-m.leftWidth, minX, 1e-3);
        EXPECT_NEAR(m.rightWidth, maxX, 1e-3);
        EXPECT_NEAR(m.frontDepth, maxZ, 1e-3);
        EXPECT_NEAR(-m.backDepth, minZ, 1e-3);
    }
}

TEST(HeadSection, CrownIsAboutAnEllipseTheVaultFullBehindAndTheFaceBroadInFront)
{
    const std::vector<CVertex> crown = CHeadSection::Ring(Box(0), kShape, 1);
    const std::vector<CVertex> vault = CHeadSection::Ring(Box(1), kShape, 1);
    const std::vector<CVertex> face = CHeadSection::Ring(Box(2), kShape, 1);
    for (double degrees : { 20.0, 45.0, 70.0, 110.0, 160.0, -30.0, -45.0, -60.0, -135.0 }) {
        SCOPED_TRACE(degrees);
        EXPECT_NEAR(1.0, Fullness(crown, Box(0), degrees), 0.01);
    }
    // On the vault the back is fuller than lower down behind the ears, the
    // temples less full than the face below, the forehead still flatter than
    // an ellipse in front.
    for (double degrees : { -45.0, -135.0 }) {
        SCOPED_TRACE(degrees);
        EXPECT_GT(Fullness(vault, Box(1), degrees), Fullness(face, Box(2), degrees) + 0.015);
        EXPECT_GT(Fullness(vault, Box(1), degrees), 0.99);
    }
    for (double degrees : { 20.0, 160.0 }) {
        SCOPED_TRACE(degrees);
        EXPECT_LT(Fullness(vault, Box(1), degrees), Fullness(face, Box(2), degrees) - 0.015);
    }
    EXPECT_GT(Fullness(vault, Box(1), 70), 1.005);
    EXPECT_GT(Fullness(face, Box(2), 45), 1.03);
}

TEST(HeadSection, ShapeFollowsCrownBrowAndChin)
{
    // A head whose crown tops 10 % of the photo, its brow at 30 %, the nose's
    // bottom at 40 % and the chin at 52 %.
    const CHeadSection::Skull skull { 0.10f, 0.30f };
    CHeadSection::Chin chin;
    chin.t = 0.52f;
    chin.lowerFace = 0.12f;
    auto at = [&](float t, const CHeadSection::Skull& s) {
        CHeadSection::Measures m = Box(0);
        CHeadSection::ShapeAt(m, t, chin, s, kShape, 1);
        return m;
    };
    const struct {
        float t, skull;
    } cases[] = { { 0.10f, 0 }, { 0.14f, 0.5f }, { 0.18f, 1 }, { 0.29f, 1 }, { 0.30f, 1 }, { 0.36f, 1.5f }, { 0.42f, 2 },
                  { 0.60f, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(c.skull, at(c.t, skull).skull, 1e-3);
        // Without the brow (no nose hint) the face's shape reaches the crown.
        EXPECT_EQ(2, at(c.t, CHeadSection::Skull {}).skull);
    }
    // The front narrows from the mouth (half way from the nose's bottom to
    // the chin) down to the chin and further under it.
    EXPECT_LT(at(0.45f, skull).frontReach, 0);
    float last = 1;
    for (float t : { 0.47f, 0.49f, 0.51f, 0.52f, 0.53f, 0.54f }) {
        SCOPED_TRACE(t);
        const float reach = at(t, skull).frontReach;
        EXPECT_GE(reach, 0);
        EXPECT_LE(reach, last);
        last = reach;
    }
    EXPECT_LT(at(0.52f, skull).frontReach, at(0.47f, skull).frontReach - 0.05f);
}
