// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/KatmaiMath.h"

#include "math/Avx2Pipeline.h"
#include "math/SsePipeline.h"

// Sends positions, the camera transform and projection to SsePipeline. Normals, lighting and the
// whole-object pipeline go to Avx2Pipeline when Supported() reports it on that call, and otherwise
// to SsePipeline or the sliced base RunPipeline. Every normalising step passes Norm::Table.
void KatmaiMath::TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    SsePipeline::TransformPositions(m, src, dst, count);
}

void KatmaiMath::TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    if (Avx2Pipeline::Supported())
        Avx2Pipeline::TransformNormals(m, src, dst, count, SsePipeline::Norm::Table);
    else
        SsePipeline::TransformNormals(m, src, dst, count, SsePipeline::Norm::Table);
}

void KatmaiMath::TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const
{
    SsePipeline::TransformToCamera(m, vertices, count);
}

void KatmaiMath::Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const
{
    SsePipeline::Project(m, src, dst, count);
}

void KatmaiMath::LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
    const Light* lights, size_t lightCount, const CMaterial& material) const
{
    if (Avx2Pipeline::Supported())
        Avx2Pipeline::LightVertices(src, dst, count, lights, lightCount, material, SsePipeline::Norm::Table);
    else
        SsePipeline::LightVertices(src, dst, count, lights, lightCount, material, SsePipeline::Norm::Table);
}

void KatmaiMath::RunPipeline(const PipelineJob& job) const
{
    // With AVX2 the whole job runs in Avx2Pipeline::Run. Without it, the base class slices the job
    // and calls the overrides above, which then use SsePipeline.
    if (Avx2Pipeline::Supported())
        Avx2Pipeline::Run(job, SsePipeline::Norm::Table);
    else
        MathObject::RunPipeline(job);
}
