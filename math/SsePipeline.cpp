// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/SsePipeline.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

#include "math/CMaterial.h"
#include "math/Light.h"
#include "math/RsqrtTable.h"

namespace {

using SsePipeline::Norm;

// Columns of the matrix, so that a product is the sum of each column times one splatted vector
// component.
struct Columns {
    __m128 c0, c1, c2, c3;
};

// Column j of a row-major matrix: (m[j], m[4 + j], m[8 + j], m[12 + j]).
Columns LoadColumns(const float* m)
{
    return { _mm_setr_ps(m[0], m[4], m[8], m[12]), _mm_setr_ps(m[1], m[5], m[9], m[13]),
        _mm_setr_ps(m[2], m[6], m[10], m[14]), _mm_setr_ps(m[3], m[7], m[11], m[15]) };
}

// Copies lane i of v into all four lanes.
#define VT_SPLAT(v, i) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(i, i, i, i))

// Four-lane form of RsqrtTable::Approx with the same index and exponent arithmetic per lane. SSE2
// has no gather, so the four table reads go through memory one at a time.
inline __m128 RsqrtTable4(__m128 v, const uint32_t* table)
{
    __m128i bits = _mm_castps_si128(v);
    __m128i index = _mm_and_si128(_mm_srli_epi32(bits, 14), _mm_set1_epi32(0x3FF));
    __m128i exponent = _mm_and_si128(bits, _mm_set1_epi32(0x7F800000));
    exponent = _mm_sub_epi32(_mm_set1_epi32(int32_t(0xBE000000u)), exponent);
    exponent = _mm_and_si128(_mm_srli_epi32(exponent, 1), _mm_set1_epi32(0x7F800000));
    alignas(16) uint32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    __m128i mantissa = _mm_setr_epi32(int32_t(table[i[0]]), int32_t(table[i[1]]), int32_t(table[i[2]]), int32_t(table[i[3]]));
    return _mm_castsi128_ps(_mm_or_si128(mantissa, exponent));
}

// Estimate plus one Newton step; 0 where v is 0 so a zero vector stays zero.
inline __m128 RsqrtEstimate4(__m128 v)
{
    // The hardware estimate has about 12 bits; one Newton step, r * (3 - v r r) / 2, roughly
    // doubles that. For v = 0 the estimate is infinite and the step gives NaN, which the final
    // mask clears.
    __m128 r = _mm_rsqrt_ps(v);
    __m128 rr = _mm_mul_ps(_mm_mul_ps(v, r), r);
    r = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), _mm_sub_ps(_mm_set1_ps(3.0f), rr));
    return _mm_and_ps(r, _mm_cmpneq_ps(v, _mm_setzero_ps()));
}

template <Norm N>
inline __m128 Rsqrt4(__m128 v, const uint32_t* table)
{
    // Chosen at compile time, so each instantiation has a single reciprocal path and no per-block
    // branch.
    if constexpr (N == Norm::Table)
        return RsqrtTable4(v, table);
    else
        return RsqrtEstimate4(v);
}

// Four vertices of normals: transform, transpose, normalise, transpose back
// with the spare floats of the destination kept.
template <Norm N>
void NormalsBlock(const Columns& m, const Original_Vertex* src, World_Vertex* dst, const uint32_t* table)
{
    __m128 n[4];
    #pragma GCC unroll 8
    // Only columns 0 to 2 are used: a normal is a direction, so the translation column does not
    // apply.
    for (int k = 0; k < 4; ++k) {
        const Vektor_3& s = src[k].normal;
        n[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, _mm_set1_ps(s.x)), _mm_mul_ps(m.c1, _mm_set1_ps(s.y))),
            _mm_mul_ps(m.c2, _mm_set1_ps(s.z)));
    }
    // Before the transpose each register holds one vertex; after it, n[0], n[1] and n[2] hold the
    // x, y and z of all four vertices.
    _MM_TRANSPOSE4_PS(n[0], n[1], n[2], n[3]);
    __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(n[0], n[0]), _mm_mul_ps(n[1], n[1])), _mm_mul_ps(n[2], n[2]));
    __m128 k = Rsqrt4<N>(d2, table);
    n[0] = _mm_mul_ps(n[0], k);
    n[1] = _mm_mul_ps(n[1], k);
    n[2] = _mm_mul_ps(n[2], k);
    // The 16-byte store below also covers the spare float, so the current spare values are loaded
    // into the fourth row and written back unchanged.
    n[3] = _mm_setr_ps(dst[0].spare, dst[1].spare, dst[2].spare, dst[3].spare);
    _MM_TRANSPOSE4_PS(n[0], n[1], n[2], n[3]);
    #pragma GCC unroll 8
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(&dst[j].normal.x, n[j]);  // normal and the kept spare float
}

template <Norm N>
void TransformNormalsImpl(const float* matrix, const Original_Vertex* src, World_Vertex* dst, size_t count)
{
    const Columns m = LoadColumns(matrix);
    const uint32_t* table = RsqrtTable::Entries();
    size_t i = 0;
    // Whole blocks of four vertices; the remainder is handled below.
    for (; i + 4 <= count; i += 4)
        NormalsBlock<N>(m, src + i, dst + i, table);
    if (i < count) {
        // The last one to three vertices go through the same block in a
        // zero-padded copy, so they get exactly the same arithmetic.
        Original_Vertex s[4] = {};
        World_Vertex d[4] = {};
        std::memcpy(s, src + i, (count - i) * sizeof(Original_Vertex));
        // Copying dst as well gives the padded block the real spare values of those vertices.
        std::memcpy(d, dst + i, (count - i) * sizeof(World_Vertex));
        NormalsBlock<N>(m, s, d, table);
        for (size_t j = 0; j < count - i; ++j)
            dst[i + j].normal = d[j].normal;
    }
}

// Each value is splatted across four lanes, one lane per vertex of a block.
struct LightTerms {
    __m128 x, y, z;        // light position
    __m128 r, g, b;        // light diffuse times material diffuse
};

constexpr size_t kMaxPackedLights = 16;

LightTerms MakeTerms(const Light& li, const CMaterial& material)
{
    return { _mm_set1_ps(li.position.x), _mm_set1_ps(li.position.y), _mm_set1_ps(li.position.z),
        _mm_set1_ps(li.red[1] * material.Diffuse(CMaterial::Red)),
        _mm_set1_ps(li.green[1] * material.Diffuse(CMaterial::Green)),
        _mm_set1_ps(li.blue[1] * material.Diffuse(CMaterial::Blue)) };
}

// Lights past kMaxPackedLights have no prepared terms; lights and material let LightBlock build
// them when needed.
struct LightSet {
    const LightTerms* terms;  // the first kMaxPackedLights lights, prepared
    const Light* lights;
    size_t count;
    const CMaterial* material;
};

template <Norm N>
void LightBlock(const World_Vertex* src, Screen_Vertex* dst, const LightSet& set, const __m128 ambient[3],
    const uint32_t* table)
{
    __m128 p[4], n[4];
    #pragma GCC unroll 8
    for (int k = 0; k < 4; ++k) {
        // Each load reads four floats starting at world.x and at normal.x; after the transposes
        // only the x, y and z rows are used.
        p[k] = _mm_loadu_ps(&src[k].world.x);
        n[k] = _mm_loadu_ps(&src[k].normal.x);
    }
    _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
    _MM_TRANSPOSE4_PS(n[0], n[1], n[2], n[3]);
    __m128 r = ambient[0], g = ambient[1], b = ambient[2];
    const __m128 zero = _mm_setzero_ps();
    for (size_t l = 0; l < set.count; ++l) {
        // Terms for lights past the packed ones are rebuilt for every block.
        const LightTerms t = l < kMaxPackedLights ? set.terms[l] : MakeTerms(set.lights[l], *set.material);
        __m128 dx = _mm_sub_ps(p[0], t.x);
        __m128 dy = _mm_sub_ps(p[1], t.y);
        __m128 dz = _mm_sub_ps(p[2], t.z);
        // dx, dy and dz point from the light to the vertex. d2 is their squared length, and k is
        // its approximate reciprocal root, so dot * k is the cosine against the normal.
        __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        __m128 k = Rsqrt4<N>(d2, table);
        __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, n[0]), _mm_mul_ps(dy, n[1])), _mm_mul_ps(dz, n[2]));
        // Facing away (or undefined) adds nothing: max picks 0 for NaN too.
        __m128 f = _mm_max_ps(_mm_mul_ps(dot, k), zero);
        r = _mm_add_ps(r, _mm_mul_ps(f, t.r));
        g = _mm_add_ps(g, _mm_mul_ps(f, t.g));
        b = _mm_add_ps(b, _mm_mul_ps(f, t.b));
    }
    // Each channel is scaled to 0..255 and clamped. For example, 0.5 becomes 127.5, which rounds
    // to the even value 128.
    const __m128 scale = _mm_set1_ps(255.0f), top = _mm_set1_ps(255.0f);
    // Rounded to nearest, ties to even, as the scalar conversion does.
    __m128i ri = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(r, scale), zero), top));
    __m128i gi = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(g, scale), zero), top));
    __m128i bi = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(b, scale), zero), top));
    // Blue is placed in the low byte, then green, then red, which gives bytes B, G, R in memory on
    // x86. The top byte stays zero.
    __m128i bgr = _mm_or_si128(_mm_or_si128(bi, _mm_slli_epi32(gi, 8)), _mm_slli_epi32(ri, 16));
    alignas(16) uint32_t out[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), bgr);
    #pragma GCC unroll 8
    for (int k = 0; k < 4; ++k) {
        uint32_t c;
        std::memcpy(&c, dst[k].color, 4);
        // Only the three colour bytes are replaced; the fourth byte of each vertex's colour is
        // kept.
        c = (c & 0xFF000000u) | out[k];
        std::memcpy(dst[k].color, &c, 4);
    }
}

template <Norm N>
void LightVerticesImpl(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material)
{
    // Per-frame constants: the ambient sum and each light's diffuse colour
    // times the material's do not depend on the vertex.
    float amb[3] = { 0, 0, 0 };
    // The ambient sum runs over every light, including those past kMaxPackedLights.
    for (size_t l = 0; l < lightCount; ++l) {
        amb[0] += lights[l].red[0] * material.Ambient(CMaterial::Red);
        amb[1] += lights[l].green[0] * material.Ambient(CMaterial::Green);
        amb[2] += lights[l].blue[0] * material.Ambient(CMaterial::Blue);
    }
    const __m128 ambient[3] = { _mm_set1_ps(amb[0]), _mm_set1_ps(amb[1]), _mm_set1_ps(amb[2]) };
    const uint32_t* table = RsqrtTable::Entries();
    // A light set holds at most 16 lights; more could only come from a
    // damaged file, and those are prepared per block instead of up front so
    // nothing is allocated here.
    LightTerms terms[kMaxPackedLights];
    size_t n = lightCount < kMaxPackedLights ? lightCount : kMaxPackedLights;
    for (size_t l = 0; l < n; ++l)
        terms[l] = MakeTerms(lights[l], material);
    const LightSet set { terms, lights, lightCount, &material };
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        LightBlock<N>(src + i, dst + i, set, ambient, table);
    if (i < count) {
        World_Vertex s[4] = {};
        Screen_Vertex d[4] = {};
        std::memcpy(s, src + i, (count - i) * sizeof(World_Vertex));
        std::memcpy(d, dst + i, (count - i) * sizeof(Screen_Vertex));
        // The padded block writes colours into d only; the copy back below takes the colour bytes
        // for the real vertices.
        LightBlock<N>(s, d, set, ambient, table);
        for (size_t j = 0; j < count - i; ++j)
            std::memcpy(dst[i + j].color, d[j].color, 4);
    }
}

} // namespace

namespace SsePipeline {

// The position's fourth component is taken as 1: column 3 is added rather than multiplied. One
// vertex is done per register.
void TransformPositions(const float* matrix, const Original_Vertex* src, World_Vertex* dst, size_t count)
{
    const Columns m = LoadColumns(matrix);
    for (size_t i = 0; i < count; ++i) {
        const Vektor_3& p = src[i].position;
        __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, _mm_set1_ps(p.x)), _mm_mul_ps(m.c1, _mm_set1_ps(p.y))),
            _mm_add_ps(_mm_mul_ps(m.c2, _mm_set1_ps(p.z)), m.c3));
        // Writes four floats at world.x, including the transformed fourth component.
        _mm_storeu_ps(&dst[i].world.x, r);
    }
}

void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count, Norm norm)
{
    if (norm == Norm::Table)
        TransformNormalsImpl<Norm::Table>(m, src, dst, count);
    else
        TransformNormalsImpl<Norm::Estimate>(m, src, dst, count);
}

void TransformToCamera(const float* matrix, World_Vertex* vertices, size_t count)
{
    const Columns m = LoadColumns(matrix);
    for (size_t i = 0; i < count; ++i) {
        // Unlike TransformPositions, all four components of the stored world position are used,
        // including the fourth.
        __m128 p = _mm_loadu_ps(&vertices[i].world.x);
        __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, VT_SPLAT(p, 0)), _mm_mul_ps(m.c1, VT_SPLAT(p, 1))),
            _mm_add_ps(_mm_mul_ps(m.c2, VT_SPLAT(p, 2)), _mm_mul_ps(m.c3, VT_SPLAT(p, 3))));
        _mm_storeu_ps(&vertices[i].camera.x, r);
    }
}

void Project(const float* matrix, const World_Vertex* src, Screen_Vertex* dst, size_t count)
{
    const Columns m = LoadColumns(matrix);
    const __m128 one = _mm_set1_ps(1.0f);
    // All-ones in lanes 0 to 2 and zero in lane 3, for selecting lanes.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    for (size_t i = 0; i < count; ++i) {
        __m128 p = _mm_loadu_ps(&src[i].camera.x);
        __m128 abcd = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.c0, VT_SPLAT(p, 0)), _mm_mul_ps(m.c1, VT_SPLAT(p, 1))),
            _mm_add_ps(_mm_mul_ps(m.c2, VT_SPLAT(p, 2)), _mm_mul_ps(m.c3, VT_SPLAT(p, 3))));
        __m128 q = _mm_div_ps(one, VT_SPLAT(abcd, 3));
        // Lanes 0 to 2 are divided by the fourth component, and lane 3 becomes its reciprocal. For
        // example, (2, 4, 6, 2) gives (1, 2, 3, 0.5).
        __m128 r = _mm_or_ps(_mm_and_ps(xyz, _mm_mul_ps(abcd, q)), _mm_andnot_ps(xyz, q));
        _mm_storeu_ps(&dst[i].x, r);
    }
}

void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material, Norm norm)
{
    // Without lights, the three colour bytes are set to full intensity and the fourth byte is left
    // alone.
    if (lightCount == 0) {
        for (size_t i = 0; i < count; ++i)
            dst[i].color[0] = dst[i].color[1] = dst[i].color[2] = 255;
        return;
    }
    if (norm == Norm::Table)
        LightVerticesImpl<Norm::Table>(src, dst, count, lights, lightCount, material);
    else
        LightVerticesImpl<Norm::Estimate>(src, dst, count, lights, lightCount, material);
}

} // namespace SsePipeline
