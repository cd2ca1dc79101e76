// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pipeline eight vertices per register with AVX2 and FMA, the table
// lookups as gathers: normals and lighting as batch steps, and all steps
// fused into one pass so each vertex is loaded and stored once per frame. Compiled for
// those instructions function by function; callers check Supported() first,
// so the program still runs on processors without them.

#include <cstddef>

#include "base/VertexRecords.h"
#include "math/SsePipeline.h"

class CMaterial;
struct Light;
struct PipelineJob;

namespace Avx2Pipeline {

// True when the processor (and the system) offer AVX2 and FMA.
bool Supported();

// The whole pipeline of one object in a single pass over its vertices.
void Run(const PipelineJob& job, SsePipeline::Norm norm);

void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count, SsePipeline::Norm norm);
void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material, SsePipeline::Norm norm);

} // namespace Avx2Pipeline
