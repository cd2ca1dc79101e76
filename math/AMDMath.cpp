// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/AMDMath.h"

#include <xmmintrin.h>

#include "math/Avx2Pipeline.h"
#include "math/SsePipeline.h"

namespace {

// Three floats as a packed pair (x, y) plus z; lane 3 is 0.
inline __m128 Load3(const Vektor_3& v)
{
    // Reads exactly the 12 bytes of x, y and z: the low pair with one 64-bit load and z into lane
    // 2 through movelh, so nothing past z is touched and lane 3 comes out 0.
    __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}

inline void Store3(Vektor_3& v, __m128 r)
{
    // Writes x and y from lanes 0 and 1 and z from lane 2; lane 3 is dropped, so whatever follows
    // z in memory is left alone.
    _mm_storel_pi(reinterpret_cast<__m64*>(&v.x), r);
    _mm_store_ss(&v.z, _mm_movehl_ps(r, r));
}

inline __m128 Load4(const Vektor_4& v) { return _mm_loadu_ps(&v.x); }
inline void Store4(Vektor_4& v, __m128 r) { _mm_storeu_ps(&v.x, r); }

// The estimate refined by one Newton step; 0 for 0 so zero vectors stay zero.
inline float RsqrtRefined(float v)
{
    // The raw estimate of 0 would be infinity, and infinity times a zero component gives NaN,
    // hence the early 0.
    if (v == 0)
        return 0;
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
    // Newton step r(3 - v·r²)/2: for v = 4 and an estimate of 0.49 it gives 0.5·0.49·(3 - 0.9604)
    // ≈ 0.4997, close to the exact 0.5.
    return 0.5f * r * (3.0f - v * r * r);
}

} // namespace

void AMDMath::Multiply(float* m, const float* r) const
{
    // m becomes m × r with both row-major: result row i is the sum of r's rows weighted by m's row
    // i. All of r sits in registers before any write, so r may be m itself.
    const __m128 r0 = _mm_loadu_ps(r), r1 = _mm_loadu_ps(r + 4), r2 = _mm_loadu_ps(r + 8), r3 = _mm_loadu_ps(r + 12);
    __m128 rows[4];
    for (int i = 0; i < 4; ++i) {
        const float* row = m + 4 * i;
        rows[i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(row[0]), r0), _mm_mul_ps(_mm_set1_ps(row[1]), r1)),
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(row[2]), r2), _mm_mul_ps(_mm_set1_ps(row[3]), r3)));
    }
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(m + 4 * i, rows[i]);
}

Vektor_4& AMDMath::Add4(Vektor_4& a, const Vektor_4& b) const
{
    Store4(a, _mm_add_ps(Load4(a), Load4(b)));
    return a;
}

void AMDMath::Add4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const { Store4(out, _mm_add_ps(Load4(a), Load4(b))); }

Vektor_3& AMDMath::Add3(Vektor_3& a, const Vektor_3& b) const
{
    Store3(a, _mm_add_ps(Load3(a), Load3(b)));
    return a;
}

void AMDMath::Add3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const { Store3(out, _mm_add_ps(Load3(a), Load3(b))); }

Vektor_4& AMDMath::Sub4(Vektor_4& a, const Vektor_4& b) const
{
    Store4(a, _mm_sub_ps(Load4(a), Load4(b)));
    return a;
}

void AMDMath::Sub4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const { Store4(out, _mm_sub_ps(Load4(a), Load4(b))); }

Vektor_3& AMDMath::Sub3(Vektor_3& a, const Vektor_3& b) const
{
    Store3(a, _mm_sub_ps(Load3(a), Load3(b)));
    return a;
}

void AMDMath::Sub3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const { Store3(out, _mm_sub_ps(Load3(a), Load3(b))); }

float AMDMath::Dot3(const Vektor_3& a, const Vektor_3& b) const
{
    // Lanes 0 and 1 are added first, then lane 2 through movehl; the zero lane 3 takes no part.
    __m128 p = _mm_mul_ps(Load3(a), Load3(b));
    __m128 s = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(s, _mm_movehl_ps(p, p)));
}

void AMDMath::Cross3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const
{
    __m128 va = Load3(a), vb = Load3(b);
    // With the yzx and zxy shuffles, out = (a.y·b.z - a.z·b.y, a.z·b.x - a.x·b.z, a.x·b.y -
    // a.y·b.x); for (1,0,0) and (0,1,0) that is (0,0,1).
    __m128 aYZX = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 bZXY = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 aZXY = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 bYZX = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 0, 2, 1));
    Store3(out, _mm_sub_ps(_mm_mul_ps(aYZX, bZXY), _mm_mul_ps(aZXY, bYZX)));
}

void AMDMath::Normalize4(Vektor_4& v) const
{
    __m128 p = Load4(v);
    __m128 sq = _mm_mul_ps(p, p);
    // All four components count, w included, summed as (x² + y²) + (z² + w²).
    float d2 = (sq[0] + sq[1]) + (sq[2] + sq[3]);
    Store4(v, _mm_mul_ps(p, _mm_set1_ps(RsqrtRefined(d2))));
}

void AMDMath::Normalize3(Vektor_3& v) const
{
    __m128 p = Load3(v);
    // Dot3(v, v) reads only x, y and z, and Store3 leaves w unwritten, so w neither counts nor
    // changes.
    Store3(v, _mm_mul_ps(p, _mm_set1_ps(RsqrtRefined(Dot3(v, v)))));
}

Vektor_4& AMDMath::Zero4(Vektor_4& v) const
{
    Store4(v, _mm_setzero_ps());
    return v;
}

Vektor_3& AMDMath::Zero3(Vektor_3& v) const
{
    Store3(v, _mm_setzero_ps());
    return v;
}

// Positions have one path only, the four-wide one, whatever the processor offers.
void AMDMath::TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    SsePipeline::TransformPositions(m, src, dst, count);
}

void AMDMath::TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    // Uses the eight-wide path when the processor has AVX2 and FMA, else the four-wide one; both
    // normalise with the estimate.
    if (Avx2Pipeline::Supported())
        Avx2Pipeline::TransformNormals(m, src, dst, count, SsePipeline::Norm::Estimate);
    else
        SsePipeline::TransformNormals(m, src, dst, count, SsePipeline::Norm::Estimate);
}

void AMDMath::TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const
{
    SsePipeline::TransformToCamera(m, vertices, count);
}

void AMDMath::Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const
{
    SsePipeline::Project(m, src, dst, count);
}

void AMDMath::LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material) const
{
    if (Avx2Pipeline::Supported())
        Avx2Pipeline::LightVertices(src, dst, count, lights, lightCount, material, SsePipeline::Norm::Estimate);
    else
        SsePipeline::LightVertices(src, dst, count, lights, lightCount, material, SsePipeline::Norm::Estimate);
}

void AMDMath::RunPipeline(const PipelineJob& job) const
{
    // Without AVX2 and FMA this defers to MathObject's RunPipeline.
    if (Avx2Pipeline::Supported())
        Avx2Pipeline::Run(job, SsePipeline::Norm::Estimate);
    else
        MathObject::RunPipeline(job);
}
