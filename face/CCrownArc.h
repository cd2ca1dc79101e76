// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The top of a head in a photo is a smooth arc, and where its outline runs
// nearly level one row more or less of head moves a row's ends by several
// columns: the first rows of a ragged mask edge say little about the head's
// width there. An arc (the row as a parabola of the column) fitted to the
// ends of the head's first rows says more; the rows near the top that
// disagree with it by much are mended to it.

#include <vector>

class CCrownArc {
public:
    // Rows of a photo measured about column centre: lower[y] columns of head
    // toward smaller columns, upper[y] toward larger ones, from the middle of
    // the row shifted by shift[y] (0 for a row measured about the centre);
    // rows without head hold 0 and 0. Rows near the top whose ends lie more
    // than kTolerance columns off the arc take the arc's ends (shift 0); a
    // row of head above the arc's apex is centred on the apex.
    static void Mend(std::vector<int>& lower, std::vector<int>& upper, std::vector<int>& shift, int centre);

    static constexpr int kFitRows = 14;
    static constexpr int kMendRows = 8;
    static constexpr double kTolerance = 4.0;
};
