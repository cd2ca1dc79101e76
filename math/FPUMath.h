// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scalar arithmetic object: plain single-precision arithmetic with the
// table-driven normalisation. It is the reference the other variants agree
// with up to rounding.

#include "math/MathObject.h"

// Implements every MathObject operation with plain single-precision arithmetic. Matrices are built
// by filling an identity matrix and post-multiplying it through a temporary product. The vector
// operations work component by component. Normalisation scales by the approximate reciprocal
// square root from RsqrtTable, and the per-vertex batch normalisations fetch the table once per
// call. The batch steps loop over one vertex at a time, and RunPipeline is not overridden, so the
// sliced base version drives them. KatmaiMath inherits all the scalar operations from this class
// and replaces only the batch steps.
class FPUMath : public MathObject {
public:
    void RotateX(float* m, float degrees) const override;
    void RotateY(float* m, float degrees) const override;
    void RotateZ(float* m, float degrees) const override;
    void Scale(float* m, float sx, float sy, float sz, float sw) const override;
    void Translate(float* m, float x, float y, float z) const override;
    void Multiply(float* m, const float* r) const override;
    void SinCos(float radians, float* out) const override;
    Vektor_4& Add4(Vektor_4& a, const Vektor_4& b) const override;
    void Add4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const override;
    Vektor_3& Add3(Vektor_3& a, const Vektor_3& b) const override;
    void Add3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    Vektor_4& Sub4(Vektor_4& a, const Vektor_4& b) const override;
    void Sub4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const override;
    Vektor_3& Sub3(Vektor_3& a, const Vektor_3& b) const override;
    void Sub3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    Vektor_3& Mul3(Vektor_3& a, const Vektor_3& b) const override;
    void Mul3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    // Homogenize divides x, y, z by w and then sets w to 1. Length4 and Length3 use an exact
    // square root, not the table.
    Vektor_4& Homogenize(Vektor_4& v) const override;
    void Scale3(float s, Vektor_3& v) const override;
    float Length4(const Vektor_4& v) const override;
    float Length3(const Vektor_3& v) const override;
    void Normalize4(Vektor_4& v) const override;
    // Normalize3 passes RsqrtTable::Entries() to the approximation, while Normalize4 calls it
    // without a table and scales w as well.
    void Normalize3(Vektor_3& v) const override;
    void Cross4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const override;
    void Cross3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    Vektor_4& Zero4(Vektor_4& v) const override;
    Vektor_3& Zero3(Vektor_3& v) const override;
    float Dot4(const Vektor_4& a, const Vektor_4& b) const override;
    float Dot3(const Vektor_3& a, const Vektor_3& b) const override;
    // LimitHigh and LimitLow test a against b first and test c only when that first test fails.
    float LimitHigh(float a, float b, float c) const override;
    float Min(float a, float b) const override;
    float LimitLow(float a, float b, float c) const override;
    float Max(float a, float b) const override;
    float Clamp(float low, float high, float value) const override;
    float Saturate(float x) const override;
    uint8_t ToByte(float x) const override;
    // Empty here; RunPipeline calls it once after the last slice.
    void EndBatch() const override;

    void TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const override;
    void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const override;
    void TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const override;
    void Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const override;
    void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
        const Light* lights, size_t lightCount, const CMaterial& material) const override;

    // This is the name CreateMath matches when VTPLUS_MATH is "fpu".
    const char* Name() const override { return "fpu"; }
};
