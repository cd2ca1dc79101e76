// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic object for processors with the streaming SIMD extensions:
// the scalar operations of FPUMath, and the batch steps with packed
// arithmetic. Normalisation uses the same table, so its results match the
// scalar variant up to the order of additions.

#include "math/FPUMath.h"

class KatmaiMath : public FPUMath {
public:
    void TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const override;
    void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const override;
    void TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const override;
    void Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const override;
    void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
        const Light* lights, size_t lightCount, const CMaterial& material) const override;

    void RunPipeline(const PipelineJob& job) const override;

    const char* Name() const override { return "katmai"; }
};
