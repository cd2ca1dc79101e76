// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The packed-pair arithmetic object. Matrix multiplication, additions and
// subtractions, Dot3, Cross3To, the normalisations and the zeroing work on
// packed floats; normalising uses the processor's reciprocal-square-root
// estimate refined by one Newton step instead of the table. Everything else
// is the scalar arithmetic of FPUMath.

#include "math/FPUMath.h"

class AMDMath : public FPUMath {
public:
    void Multiply(float* m, const float* r) const override;
    Vektor_4& Add4(Vektor_4& a, const Vektor_4& b) const override;
    void Add4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const override;
    Vektor_3& Add3(Vektor_3& a, const Vektor_3& b) const override;
    void Add3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    Vektor_4& Sub4(Vektor_4& a, const Vektor_4& b) const override;
    void Sub4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const override;
    Vektor_3& Sub3(Vektor_3& a, const Vektor_3& b) const override;
    void Sub3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    void Normalize4(Vektor_4& v) const override;
    void Normalize3(Vektor_3& v) const override;
    void Cross3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const override;
    Vektor_4& Zero4(Vektor_4& v) const override;
    Vektor_3& Zero3(Vektor_3& v) const override;
    float Dot3(const Vektor_3& a, const Vektor_3& b) const override;

    void TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const override;
    void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const override;
    void TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const override;
    void Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const override;
    void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
        const Light* lights, size_t lightCount, const CMaterial& material) const override;

    void RunPipeline(const PipelineJob& job) const override;

    const char* Name() const override { return "amd"; }
};
