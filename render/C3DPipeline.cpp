// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/C3DPipeline.h"

#include <algorithm>

#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "math/MathObject.h"
#include "model/C3DObject.h"

// The same as the four-argument form, with TheMath() as the arithmetic object.
void C3DPipeline::Run(C3DObject& object, const C3DCamera& camera, const C3DLights& lights)
{
    Run(object, camera, lights, TheMath());
}

void C3DPipeline::Run(C3DObject& object, const C3DCamera& camera, const C3DLights& lights, const MathObject& math)
{
    // The job holds raw pointers into the object's, camera's and lights' storage. They stay valid
    // only while RunPipeline runs, so no array may be resized during the call. The material is
    // null when lighting is off.
    PipelineJob job;
    job.transform = object.Transform().Data();
    job.normalMatrix = object.NormalMatrix().Data();
    job.view = camera.View().Data();
    job.projection = camera.Projection().Data();
    job.model = object.ModelVertices().GetData();
    job.world = object.WorldVertices().GetData();
    job.screen = object.ScreenVertices().GetData();
    // Arrays read from a file need not agree in length; only vertices
    // present in all three are drawn.
    job.count = std::min({ object.ModelVertices().GetSize(), object.WorldVertices().GetSize(),
                           object.ScreenVertices().GetSize() });
    job.lights = lights.GetData();
    job.lightCount = lights.GetCount();
    job.material = object.IsLighting() ? &object.Material() : nullptr;
    math.RunPipeline(job);
    // Each child runs with the same camera, lights and arithmetic object, and with the matrices
    // that child itself returns.
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Run(object.Child(i), camera, lights, math);
}
