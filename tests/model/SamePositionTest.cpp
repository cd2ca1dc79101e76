// SPDX-License-Identifier: GPL-3.0-or-later
// Which corners count as one position for shading: the two sides of a
// seam do, neighbours a grid step apart do not, and one vertex flung far
// away (a damaged number) changes neither.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "model/ShareSeamNormals.h"

namespace {

// A ring of 64 x 32 positions of radius 80 (a head's size), closed by a
// seam: the last column repeats the first a hair (1e-5) apart.
std::vector<Vektor_3> SeamedRing()
{
    std::vector<Vektor_3> positions;
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column <= 64; ++column) {
            const float angle = 2 * 3.14159265f * float(column % 64) / 64;
            const float hair = column == 64 ? 1e-5f : 0.0f;
            positions.push_back({ 80 * std::cos(angle) + hair, float(row) * 5 - 80, 80 * std::sin(angle) });
        }
    }
    return positions;
}

size_t GroupCount(const std::vector<size_t>& group)
{
    return std::set<size_t>(group.begin(), group.end()).size();
}

} // namespace

TEST(SamePosition, SeamSidesJoinAndOneFarVertexChangesNothing)
{
    std::vector<Vektor_3> positions = SeamedRing();
    const std::vector<size_t> plain = SamePositionGroups(positions);
    EXPECT_EQ(GroupCount(plain), 64u * 32u) << "each seam pair one position, every other apart";
    for (size_t row = 0; row < 32; ++row)
        EXPECT_EQ(plain[row * 65], plain[row * 65 + 64]);

    for (const float far : { 1e10f, -3e38f, INFINITY }) {
        SCOPED_TRACE(far);
        std::vector<Vektor_3> damaged = positions;
        damaged[100].y = far;
        const std::vector<size_t> group = SamePositionGroups(damaged);
        EXPECT_EQ(GroupCount(group), 64u * 32u) << "the far vertex alone where it was, the rest as before";
        for (size_t row = 0; row < 32; ++row)
            EXPECT_EQ(group[row * 65], group[row * 65 + 64]);
    }
}

TEST(SamePosition, EqualPositionsJoinHoweverManyAndNotANumberStaysAlone)
{
    // Twenty thousand corners at one place, and a few a step away.
    std::vector<Vektor_3> positions(20000, Vektor_3 { 1, 2, 3 });
    positions.push_back({ 2, 2, 3 });
    positions.push_back({ 1, 2, 3.5f });
    positions.push_back({ NAN, 2, 3 });
    positions.push_back({ NAN, 2, 3 });
    const std::vector<size_t> group = SamePositionGroups(positions);
    EXPECT_EQ(GroupCount(group), 5u);
    EXPECT_EQ(group[0], group[19999]);
    EXPECT_NE(group[20002], group[20003]) << "a position that is not a number is one of its own";
}
