// SPDX-License-Identifier: GPL-3.0-or-later
// Project files from untrusted bytes. Whatever Load makes of them, the parts
// must stay usable: they save, and a loaded file saved and loaded again saves
// to the same bytes. Keyframe playback runs over whatever the strip got.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFaceProject project;
    const bool loaded = project.LoadFromMemory(data, size);
    if (!loaded && project.GetStatus() != 17)
        std::abort();

    C3DEffectArray& strip = project.GetEffectArray();
    C3DCamera camera;
    C3DLights lights;
    lights.SetLightPreset(0, 0);
    const int first = strip.FirstKeyframe();
    if (first > 0) {
        strip.ApplyKeyframe(first, project.GetObject(), &camera, &lights);
        strip.Interpolate(first, strip.NextKeyframeWrapping(first), 1, 3, project.GetObject(), &camera, &lights, true);
    }
    project.GetObject()->ComputeNormals();

    std::vector<uint8_t> saved;
    if (!project.SaveToMemory(saved))
        std::abort();
    if (loaded) {
        CFaceProject again;
        std::vector<uint8_t> resaved;
        if (!again.LoadFromMemory(saved.data(), saved.size()) || !again.SaveToMemory(resaved) || resaved != saved)
            std::abort();
    }
    return 0;
}
