// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixel loops of the rasteriser: one triangle's span of one row, with
// the set-up they read and the texel helpers they share. Select gives the
// plain loop for a state; SelectWide the eight-pixel AVX2 loop (callers
// check WideSupported first).

#include <cstdint>

#include "render/CRasterTexture.h"

namespace RasterSpans {

// One triangle after set-up: integer edge functions (value at the centre
// of pixel (px, py) = ea px + eb py + ec; inside where value >= bias) and
// attribute planes (value = p[0] + p[1] dx + p[2] dy with dx, dy counted
// from pixel (x0, y0)).
struct TriSetup {
    int64_t ea[3], eb[3], ec[3], bias[3];
    double inv[3];       // 1 / ea, for the span estimates
    int x0, x1, y0, y1;  // pixel bounding box inside the target, exclusive ends
    float z[3], r[3], g[3], b[3];
    float s[3], t[3], q[3];  // u, v, 1 (affine) or u/w, v/w, 1/w (perspective)
    uint32_t flat;           // the first corner's colour, for flat shading
};

struct SpanContext {
    const CRasterTexture* texture = nullptr;
    bool flat = false;
    bool bilinear = true;
    bool perspective = false;
};

using SpanFunction = void (*)(const SpanContext& ctx, const TriSetup& t, int y, int xl, int xr, uint32_t* row,
                              float* depth);

SpanFunction Select(const SpanContext& ctx);
bool WideSupported();
SpanFunction SelectWide(const SpanContext& ctx);

#define VT_INLINE inline __attribute__((always_inline))

// x * y / 255 rounded, for x, y in 0..255.
VT_INLINE uint32_t Mul255(uint32_t x, uint32_t y)
{
    uint32_t p = x * y + 128;
    return (p + (p >> 8)) >> 8;
}

// Texel times vertex colour per channel; the result is opaque.
VT_INLINE uint32_t Modulate(uint32_t texel, uint32_t color)
{
    return 0xFF000000u | Mul255((texel >> 16) & 0xFF, (color >> 16) & 0xFF) << 16
        | Mul255((texel >> 8) & 0xFF, (color >> 8) & 0xFF) << 8 | Mul255(texel & 0xFF, color & 0xFF);
}

// floor() without a library call on processors lacking a rounding
// instruction; texture coordinates far beyond the int range are clamped.
VT_INLINE float Floor(float x)
{
    x = x < -2e9f ? -2e9f : (x > 2e9f ? 2e9f : x);
    const int i = int(x);
    return float(i - (x < float(i)));
}

// Wraps a texture coordinate into [0, 1) and scales it to texels.
VT_INLINE float WrapScaled(float u, int size)
{
    return (u - Floor(u)) * float(size);
}

VT_INLINE uint32_t SampleNearest(const CRasterTexture& tex, float u, float v)
{
    int x = int(WrapScaled(u, tex.Width()));
    int y = int(WrapScaled(v, tex.Height()));
    x = x < tex.Width() ? x : tex.Width() - 1;
    y = y < tex.Height() ? y : tex.Height() - 1;
    return tex.At(x, y);
}

// Blends two packed pixels with weight w / 256 of the second.
VT_INLINE uint32_t LerpPixel(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t m = 0x00FF00FFu;
    const uint32_t rb = (((a & m) * (256 - w) + (b & m) * w) >> 8) & m;
    const uint32_t ag = (((a >> 8) & m) * (256 - w) + ((b >> 8) & m) * w) & ~m;
    return rb | ag;
}

VT_INLINE uint32_t SampleBilinear(const CRasterTexture& tex, float u, float v)
{
    const int w = tex.Width(), h = tex.Height();
    const float fu = WrapScaled(u, w) - 0.5f, fv = WrapScaled(v, h) - 0.5f;
    const float bu = Floor(fu), bv = Floor(fv);
    const uint32_t wx = uint32_t((fu - bu) * 256.0f), wy = uint32_t((fv - bv) * 256.0f);
    int x0 = int(bu), y0 = int(bv);
    x0 = x0 < 0 ? w - 1 : (x0 >= w ? w - 1 : x0);
    y0 = y0 < 0 ? h - 1 : (y0 >= h ? h - 1 : y0);
    const int x1 = x0 + 1 == w ? 0 : x0 + 1, y1 = y0 + 1 == h ? 0 : y0 + 1;
    const uint32_t top = LerpPixel(tex.At(x0, y0), tex.At(x1, y0), wx);
    const uint32_t bottom = LerpPixel(tex.At(x0, y1), tex.At(x1, y1), wx);
    return LerpPixel(top, bottom, wy);
}

} // namespace RasterSpans
