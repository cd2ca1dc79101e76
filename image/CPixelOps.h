// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inner loops over 32-bit pixel rows (blue, green, red, alpha bytes), in
// a plain form and in SSE2 and AVX2 forms chosen once at run time. All forms
// give identical bytes.
//
// Compositing of a source pixel s with alpha a over a destination pixel d:
// a = 0 leaves d; a = 255 writes s with alpha 255; otherwise blue, green and
// red become (s * a + d * (255 - a)) >> 8 and d keeps its alpha.

#include <cstddef>
#include <cstdint>

class CPixelOps {
public:
    enum class Kind { Plain, Sse2, Avx2 };

    // Per-pixel alpha taken from each source pixel.
    void (*BlendRow)(uint32_t* dst, const uint32_t* src, size_t count);
    // One alpha for every pixel.
    void (*BlendRowConstant)(uint32_t* dst, const uint32_t* src, size_t count, uint8_t alpha);
    void (*FillValue)(uint32_t* dst, size_t count, uint32_t value);
    // Sets the alpha byte, keeps blue, green and red.
    void (*SetAlpha)(uint32_t* dst, size_t count, uint8_t alpha);
    Kind kind;
    const char* name;

    // The fastest form this processor runs.
    static const CPixelOps& Best();
    // A particular form; null when this processor cannot run it.
    static const CPixelOps* Get(Kind kind);
};
