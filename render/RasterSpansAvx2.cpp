// SPDX-License-Identifier: GPL-3.0-or-later
// The span loop eight pixels at a time with AVX2: depth test and write,
// Gouraud colour, texture coordinates (divided per pixel when perspective
// is on), nearest or bilinear texels by gathers, modulation in 16-bit
// lanes. Compiled for those instructions function by function; callers
// check WideSupported() first. Every lane rounds as the plain loop does
// (a product, then a sum; never fused), so both draw the same pixels.

#include <immintrin.h>

#include "render/RasterSpans.h"

// The target attribute lets only these functions use AVX2, so the rest of the program still runs
// on processors without it.
#define VT_AVX2 __attribute__((target("avx2")))

namespace RasterSpans {
namespace {

// a * b + c, rounded after the product as the plain loop rounds.
VT_AVX2 inline __m256 MulAdd(__m256 a, __m256 b, __m256 c)
{
    // A separate multiply and add round twice, as the plain loop's z0 + z1 * dx does. A fused
    // multiply-add would round once and could change the last bit.
    return _mm256_add_ps(_mm256_mul_ps(a, b), c);
}

VT_AVX2 inline __m256i ToBytes(__m256 c)
{
    // Same steps as ToByte: add 0.5, truncate toward zero, then clamp each lane to 0..255.
    __m256i v = _mm256_cvttps_epi32(_mm256_add_ps(c, _mm256_set1_ps(0.5f)));
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// Texel coordinate in [0, size) from a wrapped coordinate.
VT_AVX2 inline __m256 WrapScaled8(__m256 u, float size)
{
    // Mirrors WrapScaled. The fractional part in [0, 1) is scaled to the texture size.
    return _mm256_mul_ps(_mm256_sub_ps(u, _mm256_floor_ps(u)), _mm256_set1_ps(size));
}

// Blends packed pixels a and b with w / 256 of b (w in both 16-bit halves).
VT_AVX2 inline __m256i Lerp8(__m256i a, __m256i b, __m256i w)
{
    // Each 32-bit pixel is split into red/blue and alpha/green pairs, one channel per 16-bit lane.
    // A channel times a weight is at most 255 * 256 = 65280, so both products together still fit
    // in 16 bits.
    const __m256i m = _mm256_set1_epi32(0x00FF00FF);
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, m), iw),
                                  _mm256_mullo_epi16(_mm256_and_si256(b, m), w));
    __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(a, 8), m), iw),
                                  _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(b, 8), m), w));
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_andnot_si256(m, ag));
}

VT_AVX2 inline __m256i Weight(__m256 f)
{
    // Truncates like the scalar uint32_t(f * 256). The fraction is below 1, so the weight is
    // 0..255, and it is copied into both 16-bit halves so both channels of a pair get it.
    __m256i w = _mm256_cvttps_epi32(_mm256_mul_ps(f, _mm256_set1_ps(256.0f)));
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

// x * y / 255 rounded in each 16-bit lane (x, y in 0..255).
VT_AVX2 inline __m256i Mul255x16(__m256i x, __m256i y)
{
    // x * y + 128 is at most 65153, and adding p >> 8 gives at most 65407, so the 16-bit lanes
    // never overflow and match Mul255.
    __m256i p = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(p, _mm256_srli_epi16(p, 8)), 8);
}

VT_AVX2 inline __m256i Modulate8(__m256i texel, __m256i color)
{
    const __m256i m = _mm256_set1_epi32(0x00FF00FF);
    __m256i rb = Mul255x16(_mm256_and_si256(texel, m), _mm256_and_si256(color, m));
    __m256i g = Mul255x16(_mm256_and_si256(_mm256_srli_epi32(texel, 8), m), _mm256_and_si256(_mm256_srli_epi32(color, 8), m));
    // The green lane's upper half multiplies the alpha bytes; that product lands in the top byte,
    // and the OR with 0xFF000000 forces it to opaque.
    return _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi32(g, 8)), _mm256_set1_epi32(int(0xFF000000u)));
}

template <bool Bilinear>
VT_AVX2 inline __m256i Sample8(const CRasterTexture& tex, __m256 u, __m256 v)
{
    const int w = tex.Width(), h = tex.Height();
    // The texels are read as 32-bit ints so the gathers can fetch them by the index y * width + x
    // with a scale of 4 bytes.
    const int* texels = reinterpret_cast<const int*>(tex.Texels());
    const __m256i wv = _mm256_set1_epi32(w), hv = _mm256_set1_epi32(h);
    const __m256i one = _mm256_set1_epi32(1);
    if constexpr (!Bilinear) {
        // Truncation, then a cap at size - 1, as SampleNearest does for a coordinate that rounds
        // up to the size.
        __m256i x = _mm256_min_epi32(_mm256_cvttps_epi32(WrapScaled8(u, float(w))), _mm256_sub_epi32(wv, one));
        __m256i y = _mm256_min_epi32(_mm256_cvttps_epi32(WrapScaled8(v, float(h))), _mm256_sub_epi32(hv, one));
        return _mm256_i32gather_epi32(texels, _mm256_add_epi32(_mm256_mullo_epi32(y, wv), x), 4);
    } else {
        const __m256 half = _mm256_set1_ps(0.5f);
        __m256 fu = _mm256_sub_ps(WrapScaled8(u, float(w)), half);
        __m256 fv = _mm256_sub_ps(WrapScaled8(v, float(h)), half);
        __m256 bu = _mm256_floor_ps(fu), bv = _mm256_floor_ps(fv);
        __m256i wx = Weight(_mm256_sub_ps(fu, bu)), wy = Weight(_mm256_sub_ps(fv, bv));
        // Example: u wraps to 0.2 texels, so fu = -0.3 and bu = -1. The weight is int(0.7 * 256) =
        // 179, x0 becomes w - 1, and x1 below becomes 0.
        __m256i x0 = _mm256_cvttps_epi32(bu), y0 = _mm256_cvttps_epi32(bv);
        // -1 wraps to the last texel; the far neighbour of the last wraps to 0.
        x0 = _mm256_min_epi32(_mm256_blendv_epi8(x0, _mm256_sub_epi32(wv, one), _mm256_cmpgt_epi32(_mm256_setzero_si256(), x0)), _mm256_sub_epi32(wv, one));
        y0 = _mm256_min_epi32(_mm256_blendv_epi8(y0, _mm256_sub_epi32(hv, one), _mm256_cmpgt_epi32(_mm256_setzero_si256(), y0)), _mm256_sub_epi32(hv, one));
        __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
        // Where x1 equals the width, the compare mask clears the lane to 0, which wraps the
        // right-hand neighbour to the first column.
        x1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(x1, wv), x1);
        y1 = _mm256_andnot_si256(_mm256_cmpeq_epi32(y1, hv), y1);
        __m256i r0 = _mm256_mullo_epi32(y0, wv), r1 = _mm256_mullo_epi32(y1, wv);
        __m256i t00 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, x0), 4);
        __m256i t10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, x1), 4);
        __m256i t01 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, x0), 4);
        __m256i t11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, x1), 4);
        // Blends the two rows horizontally, then blends the results vertically, in the same order
        // as SampleBilinear.
        return Lerp8(Lerp8(t00, t10, wx), Lerp8(t01, t11, wx), wy);
    }
}

template <bool Textured, bool Bilinear, bool Perspective, bool Flat>
VT_AVX2 void Span8(const SpanContext& ctx, const TriSetup& t, int y, int xl, int xr, uint32_t* row, float* depth)
{
    const float dy = float(y - t.y0);
    // Lane k handles pixel x + k. Adding k to float(x - x0) is exact for offsets below 2^24, so
    // each lane gets the same dx as the plain loop.
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 z1 = _mm256_set1_ps(t.z[1]), r1 = _mm256_set1_ps(t.r[1]), g1 = _mm256_set1_ps(t.g[1]),
                 b1 = _mm256_set1_ps(t.b[1]), s1 = _mm256_set1_ps(t.s[1]), t1 = _mm256_set1_ps(t.t[1]),
                 q1 = _mm256_set1_ps(t.q[1]);
    const __m256 z0 = _mm256_set1_ps(t.z[0] + t.z[2] * dy), r0 = _mm256_set1_ps(t.r[0] + t.r[2] * dy),
                 g0 = _mm256_set1_ps(t.g[0] + t.g[2] * dy), b0 = _mm256_set1_ps(t.b[0] + t.b[2] * dy),
                 s0 = _mm256_set1_ps(t.s[0] + t.s[2] * dy), t0 = _mm256_set1_ps(t.t[0] + t.t[2] * dy),
                 q0 = _mm256_set1_ps(t.q[0] + t.q[2] * dy);
    const __m256i laneI = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int x = xl; x < xr; x += 8) {
        // A lane is live while k < xr - x. With three pixels left, only lanes 0 to 2 are live, so
        // nothing past xr is read or written.
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(xr - x), laneI);
        const __m256 dx = _mm256_add_ps(_mm256_set1_ps(float(x - t.x0)), lane);
        const __m256 z = MulAdd(z1, dx, z0);
        __m256i mask = live;
        if (depth) {
            // The masked load reads only live lanes. Lanes that are not live read as 0 and are
            // already cleared in the mask.
            const __m256 old = _mm256_maskload_ps(depth + x, live);
            // The ordered less-than is false on NaN and on equal depths, matching the plain loop's
            // !(z < depth).
            mask = _mm256_and_si256(mask, _mm256_castps_si256(_mm256_cmp_ps(z, old, _CMP_LT_OQ)));
            // If no lane passes the depth test, the whole block is skipped, including the colour
            // and texture work.
            if (_mm256_testz_si256(mask, mask))
                continue;
            _mm256_maskstore_ps(depth + x, mask, z);
        }
        __m256i color;
        if constexpr (Flat) {
            color = _mm256_set1_epi32(int(t.flat));
        } else {
            color = _mm256_or_si256(
                _mm256_or_si256(_mm256_slli_epi32(ToBytes(MulAdd(r1, dx, r0)), 16),
                                _mm256_slli_epi32(ToBytes(MulAdd(g1, dx, g0)), 8)),
                _mm256_or_si256(ToBytes(MulAdd(b1, dx, b0)), _mm256_set1_epi32(int(0xFF000000u))));
        }
        if constexpr (Textured) {
            __m256 u = MulAdd(s1, dx, s0), v = MulAdd(t1, dx, t0);
            if constexpr (Perspective) {
                // A true division rather than a reciprocal estimate, so each lane matches the
                // plain 1.0f / q.
                const __m256 w = _mm256_div_ps(_mm256_set1_ps(1.0f), MulAdd(q1, dx, q0));
                u = _mm256_mul_ps(u, w), v = _mm256_mul_ps(v, w);
            }
            color = Modulate8(Sample8<Bilinear>(*ctx.texture, u, v), color);
        }
        // Stores only lanes that are live and passed the depth test, so pixels that failed it keep
        // their colour.
        _mm256_maskstore_epi32(reinterpret_cast<int*>(row + x), mask, color);
    }
}

template <bool Textured, bool Bilinear, bool Perspective>
SpanFunction ByShade(bool flat)
{
    return flat ? Span8<Textured, Bilinear, Perspective, true> : Span8<Textured, Bilinear, Perspective, false>;
}

} // namespace

bool WideSupported()
{
    // The processor check runs once. Later calls read the cached static.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

// Uses the same mapping as Select, so the plain and wide loops are chosen for the same states.
SpanFunction SelectWide(const SpanContext& ctx)
{
    if (!ctx.texture)
        return ByShade<false, false, false>(ctx.flat);
    if (ctx.bilinear)
        return ctx.perspective ? ByShade<true, true, true>(ctx.flat) : ByShade<true, true, false>(ctx.flat);
    return ctx.perspective ? ByShade<true, false, true>(ctx.flat) : ByShade<true, false, false>(ctx.flat);
}

} // namespace RasterSpans
