// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyframe strips for the playback tests.

#include <initializer_list>

#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"

namespace striptest {

// Fills the given slots with keyframes whose camera distance is 1000 x slot.
inline void FillSlots(C3DEffectArray& strip, C3DObject& object, std::initializer_list<int> filled)
{
    for (int slot : filled) {
        C3DCamera camera;
        camera.SetPosition(0, 0, 1000.0f * float(slot));
        C3DLights lights;
        lights.SetLightPreset(0, 0);
        strip.Capture(slot, &object, &camera, &lights);
    }
}

} // namespace striptest
