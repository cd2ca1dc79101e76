// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/Avx2Pipeline.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "math/CMaterial.h"
#include "math/Light.h"
#include "math/MathObject.h"
#include "math/RsqrtTable.h"

// Functions carrying VT_AVX2 are compiled for AVX2 and FMA alone, so none may run before
// Supported() returns true; helpers are forced inline, and each carries the same target so it can
// merge into its caller.
#define VT_AVX2 __attribute__((target("avx2,fma")))
#define VT_INLINE __attribute__((always_inline)) inline

namespace {

using SsePipeline::Norm;

// Four 16-byte records at p[0], p[stride], ... paired with the four after
// them, transposed: out[j] holds field j of the eight records.
template <class T>
VT_AVX2 VT_INLINE void Load8x4(const T* base, size_t offset, __m256 out[4])
{
    // r[k] holds record k in its low half and record k + 4 in its high half; the loads take 16
    // bytes at offset from each of eight consecutive records, so all eight must exist.
    __m256 r[4];
    #pragma GCC unroll 8
    for (int k = 0; k < 4; ++k) {
        const float* lo = reinterpret_cast<const float*>(reinterpret_cast<const char*>(base + k) + offset);
        const float* hi = reinterpret_cast<const float*>(reinterpret_cast<const char*>(base + k + 4) + offset);
        r[k] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
    }
    // A 4×4 transpose in each 128-bit half: after it, lane k of out[j] is field j of record k for
    // k from 0 to 7, so lanes follow record order.
    __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    out[0] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    out[1] = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    out[2] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    out[3] = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// The inverse of Load8x4: field j of record k from in[j] lane k.
template <class T>
VT_AVX2 VT_INLINE void Store8x4(T* base, size_t offset, const __m256 in[4])
{
    // The same transpose undoes itself; each record then gets all 16 bytes written, so a field
    // group is always stored whole.
    __m256 t0 = _mm256_unpacklo_ps(in[0], in[1]), t1 = _mm256_unpackhi_ps(in[0], in[1]);
    __m256 t2 = _mm256_unpacklo_ps(in[2], in[3]), t3 = _mm256_unpackhi_ps(in[2], in[3]);
    __m256 r[4] = { _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)),
        _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2)) };
    #pragma GCC unroll 8
    for (int k = 0; k < 4; ++k) {
        float* lo = reinterpret_cast<float*>(reinterpret_cast<char*>(base + k) + offset);
        float* hi = reinterpret_cast<float*>(reinterpret_cast<char*>(base + k + 4) + offset);
        _mm_storeu_ps(lo, _mm256_castps256_ps128(r[k]));
        _mm_storeu_ps(hi, _mm256_extractf128_ps(r[k], 1));
    }
}

VT_AVX2 VT_INLINE __m256 RsqrtTable8(__m256 v, const uint32_t* table)
{
    __m256i bits = _mm256_castps_si256(v);
    // Bits 14 to 23 of each float, the exponent's lowest bit and the mantissa's top nine, give an
    // index from 0 to 1023 into the table.
    __m256i index = _mm256_and_si256(_mm256_srli_epi32(bits, 14), _mm256_set1_epi32(0x3FF));
    __m256i exponent = _mm256_and_si256(bits, _mm256_set1_epi32(0x7F800000));
    // The result's exponent comes from the input's by integer subtraction and a halving shift,
    // masked back into the exponent field; the gathered entry supplies the mantissa.
    exponent = _mm256_sub_epi32(_mm256_set1_epi32(int32_t(0xBE000000u)), exponent);
    exponent = _mm256_and_si256(_mm256_srli_epi32(exponent, 1), _mm256_set1_epi32(0x7F800000));
    __m256i mantissa = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 4);
    return _mm256_castsi256_ps(_mm256_or_si256(mantissa, exponent));
}

VT_AVX2 VT_INLINE __m256 RsqrtEstimate8(__m256 v)
{
    __m256 r = _mm256_rsqrt_ps(v);
    __m256 rr = _mm256_mul_ps(_mm256_mul_ps(v, r), r);
    r = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), r), _mm256_sub_ps(_mm256_set1_ps(3.0f), rr));
    // One Newton step refines the estimate as in RsqrtRefined; the ordered not-equal mask then
    // turns lanes whose input is 0 or NaN into 0, so a zero vector scales to zero rather than NaN.
    return _mm256_and_ps(r, _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_NEQ_OQ));
}

template <Norm N>
VT_AVX2 VT_INLINE __m256 Rsqrt8(__m256 v, const uint32_t* table)
{
    // Chosen at compile time, so each block runs one method without a branch.
    if constexpr (N == Norm::Table)
        return RsqrtTable8(v, table);
    else
        return RsqrtEstimate8(v);
}

template <Norm N>
VT_AVX2 void NormalsBlock(const float* m, const Original_Vertex* src, World_Vertex* dst, const uint32_t* table)
{
    __m256 n[4];
    Load8x4(src, offsetof(Original_Vertex, normal), n);  // nx, ny, nz, count
    // Upper 3×3 of row-major m times the normal: x uses m[0..2], y m[4..6], z m[8..10];
    // translation and the normal's fourth float take no part.
    __m256 x = _mm256_fmadd_ps(_mm256_set1_ps(m[0]), n[0], _mm256_fmadd_ps(_mm256_set1_ps(m[1]), n[1], _mm256_mul_ps(_mm256_set1_ps(m[2]), n[2])));
    __m256 y = _mm256_fmadd_ps(_mm256_set1_ps(m[4]), n[0], _mm256_fmadd_ps(_mm256_set1_ps(m[5]), n[1], _mm256_mul_ps(_mm256_set1_ps(m[6]), n[2])));
    __m256 z = _mm256_fmadd_ps(_mm256_set1_ps(m[8]), n[0], _mm256_fmadd_ps(_mm256_set1_ps(m[9]), n[1], _mm256_mul_ps(_mm256_set1_ps(m[10]), n[2])));
    __m256 d2 = _mm256_fmadd_ps(x, x, _mm256_fmadd_ps(y, y, _mm256_mul_ps(z, z)));
    __m256 k = Rsqrt8<N>(d2, table);
    __m256 old[4];
    Load8x4(dst, offsetof(World_Vertex, normal), old);  // to keep the spare floats
    // Store8x4 writes 16 bytes per record, so the fourth float of each destination normal goes
    // back as it was read.
    __m256 out[4] = { _mm256_mul_ps(x, k), _mm256_mul_ps(y, k), _mm256_mul_ps(z, k), old[3] };
    Store8x4(dst, offsetof(World_Vertex, normal), out);
}

template <Norm N>
VT_AVX2 void TransformNormalsImpl(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count)
{
    const uint32_t* table = RsqrtTable::Entries();
    size_t i = 0;
    // Whole blocks of eight straight from the arrays; for count 21 that is 0–7 and 8–15, leaving
    // 5.
    for (; i + 8 <= count; i += 8)
        NormalsBlock<N>(m, src + i, dst + i, table);
    if (i < count) {
        // The rest goes through the same block in a zero-padded copy.
        Original_Vertex s[8] = {};
        World_Vertex d[8] = {};
        // Only the count - i real records are copied, so the block reads and writes the local
        // arrays and never past the end of src or dst; the padded lanes' results are dropped.
        std::memcpy(s, src + i, (count - i) * sizeof(Original_Vertex));
        std::memcpy(d, dst + i, (count - i) * sizeof(World_Vertex));
        NormalsBlock<N>(m, s, d, table);
        // Only the normals come back; for count 21, j runs 0 to 4 onto dst[16..20].
        for (size_t j = 0; j < count - i; ++j)
            dst[i + j].normal = d[j].normal;
    }
}

struct LightTerms {
    float x, y, z;  // position
    float r, g, b;  // light diffuse times material diffuse
};

// Lights with an index below this have their terms made once per call, in a caller's array on the
// stack.
constexpr size_t kPrepared = 16;

LightTerms MakeTerms(const Light& li, const CMaterial& m)
{
    // Index 1 of each light channel is the diffuse term, multiplied by the material's diffuse for
    // that colour.
    return { li.position.x, li.position.y, li.position.z, li.red[1] * m.Diffuse(CMaterial::Red),
        li.green[1] * m.Diffuse(CMaterial::Green), li.blue[1] * m.Diffuse(CMaterial::Blue) };
}

struct LightSet {
    const LightTerms* terms;  // the first kPrepared lights
    const Light* lights;
    size_t count;
    const CMaterial* material;
    float ambient[3];
};

// Colours of eight vertices from their world positions p and normals n.
// Per-frame constants: the ambient sum and each light's diffuse colour
// times the material's. More than 16 lights can only come from a damaged
// file; those are prepared per block so nothing is allocated here.
LightSet PrepareLights(LightTerms terms[kPrepared], const Light* lights, size_t lightCount, const CMaterial& material)
{
    LightSet set { terms, lights, lightCount, &material, { 0, 0, 0 } };
    for (size_t l = 0; l < lightCount; ++l) {
        // Ambient is summed over every light, index 0 of each channel times the material's
        // ambient, so the sum needs no per-vertex work.
        set.ambient[0] += lights[l].red[0] * material.Ambient(CMaterial::Red);
        set.ambient[1] += lights[l].green[0] * material.Ambient(CMaterial::Green);
        set.ambient[2] += lights[l].blue[0] * material.Ambient(CMaterial::Blue);
        if (l < kPrepared)
            terms[l] = MakeTerms(lights[l], material);
    }
    return set;
}

template <Norm N>
VT_AVX2 VT_INLINE void Shade8(const __m256 p[3], const __m256 n[3], Screen_Vertex* dst, const LightSet& set, const uint32_t* table)
{
    // Each colour starts from the ambient sum and gains f times the light's diffuse term for each
    // light.
    __m256 r = _mm256_set1_ps(set.ambient[0]), g = _mm256_set1_ps(set.ambient[1]), b = _mm256_set1_ps(set.ambient[2]);
    const __m256 zero = _mm256_setzero_ps();
    for (size_t l = 0; l < set.count; ++l) {
        // Beyond the prepared lights the terms are remade here for every block of eight.
        const LightTerms t = l < kPrepared ? set.terms[l] : MakeTerms(set.lights[l], *set.material);
        __m256 dx = _mm256_sub_ps(p[0], _mm256_set1_ps(t.x));
        __m256 dy = _mm256_sub_ps(p[1], _mm256_set1_ps(t.y));
        __m256 dz = _mm256_sub_ps(p[2], _mm256_set1_ps(t.z));
        __m256 d2 = _mm256_fmadd_ps(dx, dx, _mm256_fmadd_ps(dy, dy, _mm256_mul_ps(dz, dz)));
        // d runs from the light to the vertex, and f below is d·n times 1/|d|, floored at 0.
        __m256 dot = _mm256_fmadd_ps(dx, n[0], _mm256_fmadd_ps(dy, n[1], _mm256_mul_ps(dz, n[2])));
        // Facing away (or undefined) adds nothing: max picks 0 for NaN too.
        __m256 f = _mm256_max_ps(_mm256_mul_ps(dot, Rsqrt8<N>(d2, table)), zero);
        r = _mm256_fmadd_ps(f, _mm256_set1_ps(t.r), r);
        g = _mm256_fmadd_ps(f, _mm256_set1_ps(t.g), g);
        b = _mm256_fmadd_ps(f, _mm256_set1_ps(t.b), b);
    }
    // Colours scale to 0..255, clamp, then round: 0.5 gives 127.5 and rounds to 128, 1.3 gives
    // 331.5 and clamps to 255.
    const __m256 scale = _mm256_set1_ps(255.0f);
    // Rounded to nearest, ties to even, as the scalar conversion does.
    __m256i ri = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(r, scale), zero), scale));
    __m256i gi = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(g, scale), zero), scale));
    __m256i bi = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(b, scale), zero), scale));
    // Blue in bits 0–7, green 8–15, red 16–23; bits 24–31 are zero.
    __m256i bgr = _mm256_or_si256(_mm256_or_si256(bi, _mm256_slli_epi32(gi, 8)), _mm256_slli_epi32(ri, 16));
    alignas(32) uint32_t out[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), bgr);
    #pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        uint32_t c;
        std::memcpy(&c, dst[k].color, 4);
        // Read as one little-endian word, colour bytes 0 to 2 take blue, green and red and byte 3
        // keeps its old value.
        c = (c & 0xFF000000u) | out[k];
        std::memcpy(dst[k].color, &c, 4);
    }
}

template <Norm N>
VT_AVX2 void LightBlock(const World_Vertex* src, Screen_Vertex* dst, const LightSet& set, const uint32_t* table)
{
    __m256 p[4], n[4];
    // Only the first three of the four loaded fields feed Shade8.
    Load8x4(src, offsetof(World_Vertex, world), p);
    Load8x4(src, offsetof(World_Vertex, normal), n);
    Shade8<N>(p, n, dst, set, table);
}

template <Norm N>
VT_AVX2 void LightVerticesImpl(const World_Vertex* src, Screen_Vertex* dst, size_t count, const LightSet& set)
{
    const uint32_t* table = RsqrtTable::Entries();
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        LightBlock<N>(src + i, dst + i, set, table);
    if (i < count) {
        World_Vertex s[8] = {};
        Screen_Vertex d[8] = {};
        std::memcpy(s, src + i, (count - i) * sizeof(World_Vertex));
        std::memcpy(d, dst + i, (count - i) * sizeof(Screen_Vertex));
        LightBlock<N>(s, d, set, table);
        // Only colour bytes return; the rest of each Screen_Vertex is left as it was.
        for (size_t j = 0; j < count - i; ++j)
            std::memcpy(dst[i + j].color, d[j].color, 4);
    }
}

VT_AVX2 VT_INLINE __m256 Row(const float* m, int row, __m256 x, __m256 y, __m256 z, __m256 w)
{
    const float* r = m + 4 * row;
    // Row row of row-major m dotted with (x, y, z, w) in all eight lanes, as a chain of fused
    // multiply-adds.
    return _mm256_fmadd_ps(_mm256_set1_ps(r[0]), x,
        _mm256_fmadd_ps(_mm256_set1_ps(r[1]), y, _mm256_fmadd_ps(_mm256_set1_ps(r[2]), z, _mm256_mul_ps(_mm256_set1_ps(r[3]), w))));
}

// All steps for eight vertices while they sit in registers: world position,
// normal, camera position, projection, colour.
template <Norm N>
VT_AVX2 VT_INLINE void PipelineBlock(const PipelineJob& job, const Original_Vertex* model, World_Vertex* world, Screen_Vertex* screen,
    const LightSet* lights, const uint32_t* table)
{
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    __m256 pos[4], nrm[4], keep[4];
    Load8x4(model, offsetof(Original_Vertex, position), pos);
    Load8x4(model, offsetof(Original_Vertex, normal), nrm);
    Load8x4(world, offsetof(World_Vertex, normal), keep);  // the spare floats stay

    const float* t = job.transform;
    __m256 w[4];
    #pragma GCC unroll 8
    // World position is transform × (x, y, z, 1), all four rows kept.
    for (int r = 0; r < 4; ++r)
        w[r] = Row(t, r, pos[0], pos[1], pos[2], one);

    const float* nm = job.normalMatrix;
    __m256 n[4];
    #pragma GCC unroll 8
    // Only rows 0–2 of the normal matrix, against (nx, ny, nz, 0), so its translation column is
    // ignored.
    for (int r = 0; r < 3; ++r)
        n[r] = Row(nm, r, nrm[0], nrm[1], nrm[2], zero);
    __m256 k = Rsqrt8<N>(_mm256_fmadd_ps(n[0], n[0], _mm256_fmadd_ps(n[1], n[1], _mm256_mul_ps(n[2], n[2]))), table);
    n[0] = _mm256_mul_ps(n[0], k);
    n[1] = _mm256_mul_ps(n[1], k);
    n[2] = _mm256_mul_ps(n[2], k);
    n[3] = keep[3];

    __m256 c[4];
    #pragma GCC unroll 8
    for (int r = 0; r < 4; ++r)
        c[r] = Row(job.view, r, w[0], w[1], w[2], w[3]);
    // q is the reciprocal of projection row 3 against the camera position; rows 0–2 are multiplied
    // by it and q itself fills the fourth screen float.
    __m256 q = _mm256_div_ps(one, Row(job.projection, 3, c[0], c[1], c[2], c[3]));
    __m256 s[4];
    #pragma GCC unroll 8
    for (int r = 0; r < 3; ++r)
        s[r] = _mm256_mul_ps(Row(job.projection, r, c[0], c[1], c[2], c[3]), q);
    s[3] = q;

    // Each store writes a whole 16-byte field group; the screen group starts at x and takes x, y,
    // z and q.
    Store8x4(world, offsetof(World_Vertex, world), w);
    Store8x4(world, offsetof(World_Vertex, normal), n);
    Store8x4(world, offsetof(World_Vertex, camera), c);
    Store8x4(screen, offsetof(Screen_Vertex, x), s);
    // Colours only when the caller prepared lights; otherwise colour bytes stay as the arrays held
    // them.
    if (lights)
        Shade8<N>(w, n, screen, *lights, table);
}

template <Norm N>
VT_AVX2 void RunImpl(const PipelineJob& job, const LightSet* lights)
{
    const uint32_t* table = RsqrtTable::Entries();
    size_t i = 0;
    for (; i + 8 <= job.count; i += 8)
        PipelineBlock<N>(job, job.model + i, job.world + i, job.screen + i, lights, table);
    if (i < job.count) {
        // The rest goes through the same block in zero-padded copies.
        const size_t rest = job.count - i;
        Original_Vertex m[8] = {};
        World_Vertex w[8] = {};
        Screen_Vertex s[8] = {};
        std::memcpy(m, job.model + i, rest * sizeof(Original_Vertex));
        std::memcpy(w, job.world + i, rest * sizeof(World_Vertex));
        std::memcpy(s, job.screen + i, rest * sizeof(Screen_Vertex));
        PipelineBlock<N>(job, m, w, s, lights, table);
        std::memcpy(job.world + i, w, rest * sizeof(World_Vertex));
        std::memcpy(job.screen + i, s, rest * sizeof(Screen_Vertex));
    }
}

} // namespace

namespace Avx2Pipeline {

void Run(const PipelineJob& job, Norm norm)
{
    LightTerms terms[kPrepared];
    LightSet set {};
    const LightSet* lights = nullptr;
    // A job without material or without lights passes a null set, so the blocks write no colour.
    if (job.material && job.lightCount) {
        set = PrepareLights(terms, job.lights, job.lightCount, *job.material);
        lights = &set;
    }
    if (norm == Norm::Table)
        RunImpl<Norm::Table>(job, lights);
    else
        RunImpl<Norm::Estimate>(job, lights);
    // With a material but no lights, colour bytes 0 to 2 end at 255 after the pass; byte 3 is
    // untouched.
    if (job.material && !job.lightCount) {
        for (size_t i = 0; i < job.count; ++i)
            job.screen[i].color[0] = job.screen[i].color[1] = job.screen[i].color[2] = 255;
    }
}


bool Supported()
{
    // Checked once, on the first call; the static holds the answer for the program's life.
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
}

void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count, Norm norm)
{
    if (norm == Norm::Table)
        TransformNormalsImpl<Norm::Table>(m, src, dst, count);
    else
        TransformNormalsImpl<Norm::Estimate>(m, src, dst, count);
}

void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material, Norm norm)
{
    // No lights means full white in bytes 0 to 2, without preparing terms or reading positions.
    if (lightCount == 0) {
        for (size_t i = 0; i < count; ++i)
            dst[i].color[0] = dst[i].color[1] = dst[i].color[2] = 255;
        return;
    }
    LightTerms terms[kPrepared];
    const LightSet set = PrepareLights(terms, lights, lightCount, material);
    // Both paths take the same prepared set; only the reciprocal-square-root method differs.
    if (norm == Norm::Table)
        LightVerticesImpl<Norm::Table>(src, dst, count, set);
    else
        LightVerticesImpl<Norm::Estimate>(src, dst, count, set);
}

} // namespace Avx2Pipeline
