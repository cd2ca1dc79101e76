// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/FPUMath.h"

#include <cmath>
#include <cstring>

#include "math/CMaterial.h"
#include "math/Light.h"
#include "math/RsqrtTable.h"

namespace {

// Pi / 180, so multiplying degrees by it gives radians; for example, 90 * 0.017453292 ≈ 1.5708.
constexpr float kDegToRad = 0.017453292f;

void Identity(float* m)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Computes m = m x r in row-major form: element (row, col) is row `row` of m dotted with column
// `col` of r. The sum goes to a temporary because each row of m is read for all four columns, and
// writing into m directly would change terms that are still to be read.
void MultiplyInto(float* m, const float* r)
{
    float t[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            t[4 * row + col] = m[4 * row] * r[col] + m[4 * row + 1] * r[4 + col]
                + m[4 * row + 2] * r[8 + col] + m[4 * row + 3] * r[12 + col];
        }
    }
    std::memcpy(m, t, sizeof(t));
}

// Scales x, y, z by the approximate reciprocal length of (x, y, z).
inline void NormalizeTable(float& x, float& y, float& z, const uint32_t* table)
{
    float k = RsqrtTable::Approx(x * x + y * y + z * z, table);
    x *= k;
    y *= k;
    z *= k;
}

inline uint8_t RoundToByte(float x)
{
    // The negated test sends NaN to 0 as well as negatives, because every comparison with NaN is
    // false.
    if (!(x >= 0))  // negative, or not a number
        return 0;
    if (x > 255)
        return 255;
    // For example, 127.5 rounds to 128 and 128.5 also rounds to 128, since ties go to the even
    // neighbour.
    return uint8_t(std::nearbyint(x));  // ties to even in the default rounding mode
}

} // namespace

// Fills rows 1 and 2 of an identity matrix with (sin, cos) from SinCos and post-multiplies it, so
// the rotation acts on points before m's existing transform. At 90 degrees, (0, 1, 0) goes to
// about (0, 0, 1).
void FPUMath::RotateX(float* m, float degrees) const
{
    float sc[2];
    SinCos(degrees * kDegToRad, sc);
    float r[16];
    Identity(r);
    r[5] = sc[1];
    r[6] = -sc[0];
    r[9] = sc[0];
    r[10] = sc[1];
    Multiply(m, r);
}

// The sine terms sit in r[2] and r[8] with the opposite signs to RotateX's layout, so at 90
// degrees (1, 0, 0) goes to about (0, 0, -1).
void FPUMath::RotateY(float* m, float degrees) const
{
    float sc[2];
    SinCos(degrees * kDegToRad, sc);
    float r[16];
    Identity(r);
    r[0] = sc[1];
    r[2] = sc[0];
    r[8] = -sc[0];
    r[10] = sc[1];
    Multiply(m, r);
}

void FPUMath::RotateZ(float* m, float degrees) const
{
    float sc[2];
    SinCos(degrees * kDegToRad, sc);
    float r[16];
    Identity(r);
    r[0] = sc[1];
    r[1] = -sc[0];
    r[4] = sc[0];
    r[5] = sc[1];
    Multiply(m, r);
}

// sw scales the w component too. The scale is post-multiplied like the rotations, so it applies to
// points first.
void FPUMath::Scale(float* m, float sx, float sy, float sz, float sw) const
{
    float r[16];
    Identity(r);
    r[0] = sx;
    r[5] = sy;
    r[10] = sz;
    r[15] = sw;
    Multiply(m, r);
}

void FPUMath::Translate(float* m, float x, float y, float z) const
{
    float r[16];
    Identity(r);
    // The offsets go in the last column, which multiplies the point's w. A point with w = 1 moves
    // by (x, y, z) before m's existing transform.
    r[3] = x;
    r[7] = y;
    r[11] = z;
    Multiply(m, r);
}

void FPUMath::Multiply(float* m, const float* r) const { MultiplyInto(m, r); }

void FPUMath::SinCos(float radians, float* out) const
{
    out[0] = std::sin(radians);
    out[1] = std::cos(radians);
}

Vektor_4& FPUMath::Add4(Vektor_4& a, const Vektor_4& b) const
{
    Add4To(a, b, a);
    return a;
}

void FPUMath::Add4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const
{
    out = { a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w };
}

Vektor_3& FPUMath::Add3(Vektor_3& a, const Vektor_3& b) const
{
    Add3To(a, b, a);
    return a;
}

void FPUMath::Add3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const
{
    out = { a.x + b.x, a.y + b.y, a.z + b.z };
}

Vektor_4& FPUMath::Sub4(Vektor_4& a, const Vektor_4& b) const
{
    Sub4To(a, b, a);
    return a;
}

void FPUMath::Sub4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const
{
    out = { a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w };
}

Vektor_3& FPUMath::Sub3(Vektor_3& a, const Vektor_3& b) const
{
    Sub3To(a, b, a);
    return a;
}

void FPUMath::Sub3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const
{
    out = { a.x - b.x, a.y - b.y, a.z - b.z };
}

Vektor_3& FPUMath::Mul3(Vektor_3& a, const Vektor_3& b) const
{
    Mul3To(a, b, a);
    return a;
}

void FPUMath::Mul3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const
{
    out = { a.x * b.x, a.y * b.y, a.z * b.z };
}

Vektor_4& FPUMath::Homogenize(Vektor_4& v) const
{
    // A single reciprocal is used for all three divisions. For example, (2, 4, 6, 2) becomes (1,
    // 2, 3, 1), and w = 0 gives infinities or NaN.
    float k = 1.0f / v.w;
    v.x *= k;
    v.y *= k;
    v.z *= k;
    v.w = 1.0f;
    return v;
}

void FPUMath::Scale3(float s, Vektor_3& v) const
{
    v.x *= s;
    v.y *= s;
    v.z *= s;
}

float FPUMath::Length4(const Vektor_4& v) const { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w); }

float FPUMath::Length3(const Vektor_3& v) const { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void FPUMath::Normalize4(Vektor_4& v) const
{
    // Unlike Normalize3, this includes w in the length and scales it too, and it calls Approx
    // without passing a table.
    float k = RsqrtTable::Approx(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
    v = { v.x * k, v.y * k, v.z * k, v.w * k };
}

void FPUMath::Normalize3(Vektor_3& v) const { NormalizeTable(v.x, v.y, v.z, RsqrtTable::Entries()); }

void FPUMath::Cross4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const
{
    // Only the x, y, z parts enter the cross product; both inputs' w values are ignored and the
    // result's w is set to 1.
    out = { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 1.0f };
}

void FPUMath::Cross3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const
{
    out = { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

Vektor_4& FPUMath::Zero4(Vektor_4& v) const
{
    v = { 0, 0, 0, 0 };
    return v;
}

Vektor_3& FPUMath::Zero3(Vektor_3& v) const
{
    v = { 0, 0, 0 };
    return v;
}

float FPUMath::Dot4(const Vektor_4& a, const Vektor_4& b) const { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float FPUMath::Dot3(const Vektor_3& a, const Vektor_3& b) const { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Returns b when a > b, otherwise c when a > c, otherwise a. The c test is reached only when a
// does not exceed b, so (5, 4, 3) gives 4 and (3.5, 4, 3) gives 3.
float FPUMath::LimitHigh(float a, float b, float c) const { return a > b ? b : (a > c ? c : a); }

float FPUMath::Min(float a, float b) const { return a > b ? b : a; }

// Mirrors LimitHigh with "less than": (1, 2, 3) gives 2 because b is tested first, and (2.5, 2, 3)
// gives 3.
float FPUMath::LimitLow(float a, float b, float c) const { return a < b ? b : (a < c ? c : a); }

// Ties return a. With a NaN, Min returns a and Max returns b, because every comparison with NaN
// fails.
float FPUMath::Max(float a, float b) const { return a >= b ? a : b; }

// The argument order is low, high, value. A NaN value fails both tests and is returned unchanged;
// Saturate does the same.
float FPUMath::Clamp(float low, float high, float value) const { return value < low ? low : (value > high ? high : value); }

float FPUMath::Saturate(float x) const { return x < 0 ? 0 : (x > 1 ? 1 : x); }

uint8_t FPUMath::ToByte(float x) const { return RoundToByte(x); }

// The scalar variant has nothing to finish; RunPipeline calls this after its last slice.
void FPUMath::EndBatch() const { }

void FPUMath::TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    for (size_t i = 0; i < count; ++i) {
        const Vektor_3& p = src[i].position;
        // The source position is taken as (x, y, z, 1), so column 3 adds in directly. Row 3 is
        // still evaluated, so a projective matrix can give a w other than 1.
        dst[i].world = {
            m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11],
            m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15],
        };
    }
}

// Applies only the upper-left 3x3, so translation does not move normals. Each result is then
// scaled to about unit length with the shared table, which is fetched once per batch.
void FPUMath::TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    const uint32_t* table = RsqrtTable::Entries();
    for (size_t i = 0; i < count; ++i) {
        const Vektor_3& n = src[i].normal;
        float x = m[0] * n.x + m[1] * n.y + m[2] * n.z;
        float y = m[4] * n.x + m[5] * n.y + m[6] * n.z;
        float z = m[8] * n.x + m[9] * n.y + m[10] * n.z;
        NormalizeTable(x, y, z, table);
        dst[i].normal = { x, y, z };
    }
}

// Reads the world position, including the w from TransformPositions, and writes the camera field
// of the same record, so it must run after TransformPositions.
void FPUMath::TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const
{
    for (size_t i = 0; i < count; ++i) {
        const Vektor_4& p = vertices[i].world;
        vertices[i].camera = {
            m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w,
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w,
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w,
            m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15] * p.w,
        };
    }
}

void FPUMath::Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const
{
    for (size_t i = 0; i < count; ++i) {
        const Vektor_4& p = src[i].camera;
        float a = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w;
        float b = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w;
        float c = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w;
        float d = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15] * p.w;
        // One reciprocal serves all three divisions and is kept as rhw. For example, d = 2 gives q
        // = 0.5, and d = 0 gives infinities.
        float q = 1.0f / d;
        dst[i].x = a * q;
        dst[i].y = b * q;
        dst[i].z = c * q;
        dst[i].rhw = q;
    }
}

void FPUMath::LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material) const
{
    const uint32_t* table = RsqrtTable::Entries();
    // The material's six coefficients are read once, outside the vertex loop.
    const float ambR = material.Ambient(CMaterial::Red), ambG = material.Ambient(CMaterial::Green), ambB = material.Ambient(CMaterial::Blue);
    const float difR = material.Diffuse(CMaterial::Red), difG = material.Diffuse(CMaterial::Green), difB = material.Diffuse(CMaterial::Blue);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* colour = dst[i].color;
        // With no lights, each vertex is set to full white rather than black, and its colour bytes
        // are still written.
        if (lightCount == 0) {
            colour[0] = colour[1] = colour[2] = 255;
            continue;
        }
        const World_Vertex& v = src[i];
        float r = 0, g = 0, b = 0;
        for (size_t l = 0; l < lightCount; ++l) {
            const Light& light = lights[l];
            // Ambient adds each light's coefficient 0 times the material ambient, whatever the
            // geometry; coefficient 2 is never read.
            r += light.red[0] * ambR;
            g += light.green[0] * ambG;
            b += light.blue[0] * ambB;
            // From the light to the vertex.
            float lx = v.world.x - light.position.x;
            float ly = v.world.y - light.position.y;
            float lz = v.world.z - light.position.z;
            NormalizeTable(lx, ly, lz, table);
            // The dot product of the normalised light-to-vertex direction with the vertex normal
            // scales coefficient 1. Only a positive result adds diffuse light.
            float t = lx * v.normal.x + ly * v.normal.y + lz * v.normal.z;
            if (t > 0) {
                r += t * light.red[1] * difR;
                g += t * light.green[1] * difG;
                b += t * light.blue[1] * difB;
            }
        }
        // The bytes are stored blue, green, red in colour[0..2]. Sums of 1 or more saturate to
        // 255; for example, r = 0.5 gives 127.5, which is written as 128.
        colour[0] = RoundToByte(b * 255.0f);
        colour[1] = RoundToByte(g * 255.0f);
        colour[2] = RoundToByte(r * 255.0f);
    }
}
