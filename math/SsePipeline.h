// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch steps of the pipeline with packed single-precision arithmetic
// (SSE2, present on every x86-64 processor). Positions, camera positions
// and projection work one vertex per register; normalisation and lighting
// work four vertices per register after a 4x4 transpose.

#include <cstddef>

#include "base/VertexRecords.h"

class CMaterial;
struct Light;

namespace SsePipeline {

// How the reciprocal length is found: the 1024-entry table (about ten bits,
// as the scalar variant) or the processor's estimate refined by one Newton
// step (about 22 bits).
enum class Norm { Table, Estimate };

void TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count);
void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count, Norm norm);
void TransformToCamera(const float* m, World_Vertex* vertices, size_t count);
void Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count);
void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material, Norm norm);

} // namespace SsePipeline
