// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/RsqrtTable.h"

#include <array>
#include <cmath>

static std::array<uint32_t, 1024> Build()
{
    std::array<uint32_t, 1024> table {};
    // Index i holds the low exponent bit and the top nine mantissa bits of x, matching the index
    // RsqrtTable::Approx takes from its argument.
    for (uint32_t i = 0; i < 1024; ++i) {
        // i < 512 covers [0.5, 1), i >= 512 covers [1, 2).
        uint32_t xbits = 0x3F000000u | (i << 14);
        float x;
        std::memcpy(&x, &xbits, 4);
        float y = float(1.0 / std::sqrt(double(x)));
        uint32_t ybits;
        std::memcpy(&ybits, &y, 4);
        // Masking truncates, so an entry never exceeds the exact mantissa. For x = 1 (i = 512) the
        // computed exponent is that of 0.5, so the full-mantissa entry gives about 0.9995 rather
        // than 0.5.
        table[i] = y == 1.0f ? 0x007FE000u : (ybits & 0x007FE000u);
    }
    return table;
}

const uint32_t* RsqrtTable::Entries()
{
    static const std::array<uint32_t, 1024> table = Build();
    return table.data();
}
