// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/BandCorners.h"

#include <algorithm>

// Each triangle takes two points from one row and one from the other.
void BandCorners(bool odd, int a0, int a1, int ae, int b0, int b1, int be, int out[4][3], bool aFirst[4][3])
{
    // Encoded as (isA, index) pairs.
    struct C {
        bool a;
        int i;
    };
    C t[4][3];
    // The odd table cuts the first cell along a0-b1 and the second along ae-b1. The even table
    // cuts them along a1-b0 and a1-be, so the diagonals flip between the two.
    if (odd) {
        C o[4][3] = { { { true, a0 }, { true, a1 }, { false, b1 } },
                      { { true, a0 }, { false, b1 }, { false, b0 } },
                      { { true, a1 }, { true, ae }, { false, b1 } },
                      { { true, ae }, { false, be }, { false, b1 } } };
        // Copies all 12 entries through flat pointers, which works because a 4 by 3 array is
        // contiguous.
        std::copy(&o[0][0], &o[0][0] + 12, &t[0][0]);
    } else {
        C o[4][3] = { { { true, a0 }, { true, a1 }, { false, b0 } },
                      { { false, b0 }, { true, a1 }, { false, b1 } },
                      { { true, a1 }, { false, be }, { false, b1 } },
                      { { true, a1 }, { true, ae }, { false, be } } };
        std::copy(&o[0][0], &o[0][0] + 12, &t[0][0]);
    }
    // Splits each (isA, index) pair into the two output arrays.
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) {
            out[k][c] = t[k][c].i;
            aFirst[k][c] = t[k][c].a;
        }
}
