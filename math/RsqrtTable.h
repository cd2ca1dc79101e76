// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Table-driven reciprocal square root: about ten bits of precision, never
// above the exact value, no square root and no division. The table holds
// the top ten mantissa bits of 1/sqrt(x) for 1024 mantissa/exponent-parity
// buckets of x; the exponent is computed from the argument's exponent.

#include <cstdint>
#include <cstring>

class RsqrtTable {
public:
    // The 1024 entries, built on first use (later requests reuse them).
    static const uint32_t* Entries();

    // Approximate 1/sqrt(v) for v > 0 (0 gives a large finite value, so a
    // zero vector scaled by it stays zero).
    static float Approx(float v, const uint32_t* table)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        uint32_t r = table[(bits >> 14) & 0x3FF] | (((0xBE000000u - (bits & 0x7F800000u)) >> 1) & 0x7F800000u);
        float out;
        std::memcpy(&out, &r, 4);
        return out;
    }
    static float Approx(float v) { return Approx(v, Entries()); }
};
