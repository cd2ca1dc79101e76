// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/MathObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "math/AMDMath.h"
#include "math/FPUMath.h"
#include "math/KatmaiMath.h"
#include "math/ProcessorFeatures.h"
#include "math/RsqrtTable.h"

// Holds the shared sliced RunPipeline and the factory that picks an arithmetic variant. The
// factory uses VTPLUS_MATH when it names a variant, otherwise the processor flags, with FPUMath as
// the fallback. TheMath() keeps the first result for the life of the process.
MathObject::~MathObject() = default;

// Vertices per slice: the slice's model, world and screen records (108 bytes
// a vertex) stay in a 32 KB first-level cache from one step to the next.
static constexpr size_t kSlice = 192;

void MathObject::RunPipeline(const PipelineJob& job) const
{
    for (size_t first = 0; first < job.count; first += kSlice) {
        // For example, 500 vertices run as slices of 192, 192 and 116, and each slice goes through
        // every step before the next slice starts.
        size_t n = std::min(kSlice, job.count - first);
        const Original_Vertex* model = job.model + first;
        World_Vertex* world = job.world + first;
        Screen_Vertex* screen = job.screen + first;
        TransformPositions(job.transform, model, world, n);
        TransformNormals(job.normalMatrix, model, world, n);
        TransformToCamera(job.view, world, n);
        Project(job.projection, world, screen, n);
        // Lighting fills the screen records' colours, so on each slice it runs after Project.
        if (job.material)
            LightVertices(world, screen, n, job.lights, job.lightCount, *job.material);
    }
    EndBatch();
}

std::unique_ptr<MathObject> CreateMath()
{
    // The table must exist before any variant normalises.
    RsqrtTable::Entries();
    // A value that names no variant falls through to the processor check.
    if (const char* forced = std::getenv("VTPLUS_MATH")) {
        if (std::strcmp(forced, "fpu") == 0)
            return std::make_unique<FPUMath>();
        if (std::strcmp(forced, "katmai") == 0)
            return std::make_unique<KatmaiMath>();
        if (std::strcmp(forced, "amd") == 0)
            return std::make_unique<AMDMath>();
    }
    const ProcessorFeatures& f = ProcessorFeatures::Get();
    // fxsave is tested before 3DNow, so a processor that reports both gets KatmaiMath.
    if (f.fxsave)
        return std::make_unique<KatmaiMath>();
    if (f.amd3dnow)
        return std::make_unique<AMDMath>();
    return std::make_unique<FPUMath>();
}

const MathObject& TheMath()
{
    static const std::unique_ptr<MathObject> math = CreateMath();
    return *math;
}
