// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// a * b / c in 64 bits, rounded to the nearest integer (halves away from
// zero), as the photo-to-view mappings use it; -1 when c is 0.

#include <cstdint>
#include <cstdlib>

inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t p = int64_t(a) * b;
    const int64_t q = c;
    const bool negative = (p < 0) != (q < 0);
    const int64_t ap = p < 0 ? -p : p, aq = q < 0 ? -q : q;
    const int64_t r = (ap + aq / 2) / aq;
    return int(negative ? -r : r);
}
