// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/RasterSpans.h"

#include <algorithm>

namespace RasterSpans {
namespace {

inline uint32_t ToByte(float c)
{
    const int v = int(c + 0.5f);
    return uint32_t(std::clamp(v, 0, 255));
}

template <bool Textured, bool Bilinear, bool Perspective, bool Flat>
void Span(const SpanContext& ctx, const TriSetup& t, int y, int xl, int xr, uint32_t* row, float* depth)
{
    // Each attribute plane's row term is added once per row, so the pixel loop adds only the x
    // term. The AVX2 loop builds the same row bases in the same order, so both loops give equal
    // values.
    const float dy = float(y - t.y0);
    const float z0 = t.z[0] + t.z[2] * dy, r0 = t.r[0] + t.r[2] * dy, g0 = t.g[0] + t.g[2] * dy,
                b0 = t.b[0] + t.b[2] * dy;
    const float s0 = t.s[0] + t.s[2] * dy, t0 = t.t[0] + t.t[2] * dy, q0 = t.q[0] + t.q[2] * dy;
    for (int x = xl; x < xr; ++x) {
        const float dx = float(x - t.x0);
        const float z = z0 + t.z[1] * dx;
        if (depth) {
            // Written as a negated less-than, so equal depths and NaN both fail. Of two coplanar
            // triangles, the first one in list order keeps the pixel.
            if (!(z < depth[x]))
                continue;
            depth[x] = z;
        }
        uint32_t color;
        if constexpr (Flat)
            color = t.flat;
        else
            color = 0xFF000000u | ToByte(r0 + t.r[1] * dx) << 16 | ToByte(g0 + t.g[1] * dx) << 8
                | ToByte(b0 + t.b[1] * dx);
        if constexpr (Textured) {
            float u = s0 + t.s[1] * dx, v = t0 + t.t[1] * dx;
            if constexpr (Perspective) {
                // The per-pixel divide gives back u and v from u/w, v/w and 1/w.
                const float w = 1.0f / (q0 + t.q[1] * dx);
                u *= w, v *= w;
            }
            const uint32_t texel = Bilinear ? SampleBilinear(*ctx.texture, u, v) : SampleNearest(*ctx.texture, u, v);
            color = Modulate(texel, color);
        }
        row[x] = color;
    }
}

template <bool Textured, bool Bilinear, bool Perspective>
SpanFunction ByShade(bool flat)
{
    // Both shade variants are distinct instantiations, so the flat test is made here once per
    // state, not once per pixel.
    return flat ? Span<Textured, Bilinear, Perspective, true> : Span<Textured, Bilinear, Perspective, false>;
}

} // namespace

// Picks one of eight instantiations. Without a texture, bilinear and perspective are ignored,
// because the untextured span never samples.
SpanFunction Select(const SpanContext& ctx)
{
    if (!ctx.texture)
        return ByShade<false, false, false>(ctx.flat);
    if (ctx.bilinear)
        return ctx.perspective ? ByShade<true, true, true>(ctx.flat) : ByShade<true, true, false>(ctx.flat);
    return ctx.perspective ? ByShade<true, false, true>(ctx.flat) : ByShade<true, false, false>(ctx.flat);
}

} // namespace RasterSpans
