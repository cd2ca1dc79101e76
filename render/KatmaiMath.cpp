/*
 * Each KatmaiMath step hands its arguments unchanged to the SsePipeline function of the same name
 * and does no work of its own. The two steps that read normals, TransformNormals and
 * LightVertices, both pass Norm::Table, so normals are handled in the same mode in both.
 */
#include "render/KatmaiMath.h"

#include "render/SsePipeline.h"

void KatmaiMath::TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    SsePipeline::TransformPositions(m, src, dst, count);
}

void KatmaiMath::TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    // Passes the same Norm mode as LightVertices below.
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
    SsePipeline::LightVertices(src, dst, count, lights, lightCount, material, SsePipeline::Norm::Table);
}
