// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "face/CCrownArc.h"

namespace {

// The rows of a round crown measured about column `centre`: a circle of
// radius 60 whose top is the top edge of row 10 and whose middle lies on
// column `apex`; each row's ends are the circle's at the row's middle,
// rounded to pixel edges.
struct Crown {
    static constexpr int kRows = 40, kTop = 10;
    static constexpr double kRadius = 60;
    int centre = 250;
    double apex = 250;
    std::vector<int> lower = std::vector<int>(kRows, 0), upper = std::vector<int>(kRows, 0), shift = std::vector<int>(kRows, 0);

    Crown(int centreColumn, double apexColumn)
        : centre(centreColumn)
        , apex(apexColumn)
    {
        for (int y = kTop; y < kRows; ++y) {
            const double depth = y + 0.5 - kTop;
            const double half = std::sqrt(2 * kRadius * depth - depth * depth);
            lower[size_t(y)] = int(std::lround(centre - (apex - half)));
            upper[size_t(y)] = int(std::lround(apex + half - centre));
        }
    }
    double From(int y) const { return centre + shift[size_t(y)] - lower[size_t(y)]; }
    double To(int y) const { return centre + shift[size_t(y)] + upper[size_t(y)]; }
};

TEST(CrownArc, RoundCrownsKeepTheirRows)
{
    // A clean outline agrees with its own arc: nothing is mended, whether
    // the top lies on the measuring column or off it.
    for (const double apex : { 250.0, 244.5, 257.0 }) {
        SCOPED_TRACE(apex);
        Crown crown(250, apex);
        const Crown before = crown;
        CCrownArc::Mend(crown.lower, crown.upper, crown.shift, crown.centre);
        EXPECT_EQ(crown.lower, before.lower);
        EXPECT_EQ(crown.upper, before.upper);
        EXPECT_EQ(crown.shift, before.shift);
    }
}

TEST(CrownArc, RaggedTopRowsAreMendedToTheArc)
{
    // Rows 11 and 12 as a ragged mask edge leaves them on a level top: one
    // bitten seven columns short on the left (a notch two rows deep), one
    // grown six columns on the right.
    const Crown truth(250, 250);
    Crown crown = truth;
    crown.lower[11] -= 7;
    crown.upper[12] += 6;
    CCrownArc::Mend(crown.lower, crown.upper, crown.shift, crown.centre);
    for (int y : { 11, 12 }) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(crown.From(y), truth.From(y), 1.5);
        EXPECT_NEAR(crown.To(y), truth.To(y), 1.5);
    }
    // Rows below the mended band are the builder's own business.
    for (int y = Crown::kTop + CCrownArc::kMendRows; y < Crown::kRows; ++y)
        EXPECT_EQ(crown.lower[size_t(y)], truth.lower[size_t(y)]) << y;
}

TEST(CrownArc, ATuftAboveTheCrownMovesOverTheApex)
{
    // Three pixels of head a row above the crown, nine columns left of its
    // top (as a ragged edge grows them), make row 9 the first row of head, measured about its own middle. The row
    // stays head (the crown's top is where the photo shows it) but over the
    // arc's apex, where the head's point belongs.
    for (const double apex : { 250.0, 256.0 }) {
        SCOPED_TRACE(apex);
        Crown crown(250, apex);
        crown.lower[9] = 1;
        crown.upper[9] = 2;
        crown.shift[9] = int(apex) - 9 - crown.centre;
        CCrownArc::Mend(crown.lower, crown.upper, crown.shift, crown.centre);
        EXPECT_GT(crown.lower[9] + crown.upper[9], 0);
        EXPECT_NEAR(crown.centre + crown.shift[9], apex, 3);
    }
}

TEST(CrownArc, NothingToFitLeavesTheRowsAlone)
{
    const struct {
        const char* name;
        std::vector<int> lower, upper;
    } cases[] = {
        { "no head", std::vector<int>(20, 0), std::vector<int>(20, 0) },
        { "one row of head", { 0, 0, 5, 0, 0 }, { 0, 0, 5, 0, 0 } },
        { "a flat block (no arc)", std::vector<int>(20, 30), std::vector<int>(20, 30) },
        { "empty", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> lower = c.lower, upper = c.upper, shift(c.lower.size(), 0);
        CCrownArc::Mend(lower, upper, shift, 100);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(shift, std::vector<int>(c.lower.size(), 0));
    }
}

} // namespace
