// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/SceneOptions.h"

#include "tools/vtptool/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mesh/CMorphTargets.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "math/MathObject.h"
#include "render/C3DPipeline.h"

// The exports name their morph targets after the effects: one list.
const std::vector<std::string>& EffectNames()
{
    return CMorphTargets::EffectNames();
}

const std::vector<std::string>& LightNames()
{
    static const std::vector<std::string> names = { "neutral", "campfire", "ghoul", "overhead", "warm", "blue",
        "green", "red", "yellow", "cyan" };
    return names;
}

bool SceneOptions::Read(CommandLine& line)
{
    auto takes = [&](const char* name) { return line.Takes(name) && line.Has(name); };
    if (takes("--keyframe") && !line.Int("--keyframe", 1, 16, keyframe))
        return false;
    if (takes("--effect") && !line.Choice("--effect", EffectNames(), true, effect, "vtptool list effects"))
        return false;
    if (takes("--amount") && !line.Int("--amount", 0, 100, amount))
        return false;
    if (takes("--light")
        && (!line.Choice("--light", LightNames(), true, preset, "vtptool list lights")
            || !line.Float("--light", 0, 100, strength, 1)))
        return false;
    if (takes("--rotate")) {
        if (!line.Float("--rotate", -360, 360, rotX, 0) || !line.Float("--rotate", -360, 360, rotY, 1))
            return false;
        rotate = true;
    }
    if (takes("--zoom") && !line.Float("--zoom", 0.01f, 100, zoom))
        return false;
    return true;
}

namespace {

// The head's projection: its box in projected units (y up).
struct Box {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

bool Project(C3DObject& object, const C3DCamera& camera, const C3DLights& lights, Box& box)
{
    C3DPipeline::Run(object, camera, lights);
    const auto& screen = object.ScreenVertices();
    if (screen.GetSize() == 0)
        return false;
    box = { screen[0].x, screen[0].x, screen[0].y, screen[0].y };
    for (const Screen_Vertex& v : screen) {
        box.x0 = std::min(box.x0, v.x);
        box.x1 = std::max(box.x1, v.x);
        box.y0 = std::min(box.y0, v.y);
        box.y1 = std::max(box.y1, v.y);
    }
    return true;
}

// Moves the camera sideways so the projected point (x, y) comes to the
// middle of the picture.
void Centre(C3DCamera& camera, float x, float y)
{
    const Vektor_4& p = camera.Position();
    const float distance = TheMath().Length3({ p.x, p.y, p.z });
    // Off the middle by this much of the distance (projected units times
    // the tangent of half the field of view).
    const float tangent = std::tan(camera.FieldOfView() * 0.5f * 0.017453292f);
    camera.SetPosition(p.x - x * distance * tangent, p.y + y * distance * tangent, p.z);
}

// Where the face's centre lies in the head's box, from the top: the eyes
// and nose, above the middle of a head that reaches down to the neck.
constexpr float kFaceCentre = 0.4f;

} // namespace

// Moves the camera along its line of sight until the head's projection
// fills width x height less a small margin. The projection shrinks with the
// distance, so a few rounds settle the perspective's share.
static void FillFrame(C3DObject& object, C3DCamera& camera, const C3DLights& lights, int width, int height)
{
    constexpr float kFill = 0.94f;
    for (int round = 0; round < 8; ++round) {
        Box box;
        if (!Project(object, camera, lights, box))
            return;
        const float x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
        // Both axes scale by the width in pixels (square proportions).
        const float across = float(width) * (x1 - x0), down = float(width) * (y1 - y0);
        if (!(across > 0) || !(down > 0))
            return;
        const float scale = std::min(kFill * float(width) / across, kFill * float(height) / down);
        const Vektor_4& p = camera.Position();
        const float distance = TheMath().Length3({ p.x, p.y, p.z });
        // Off the middle by this much of the distance (projected units
        // times the tangent of half the field of view).
        const float tangent = std::tan(camera.FieldOfView() * 0.5f * 0.017453292f);
        const float offX = (x0 + x1) * 0.5f * distance * tangent, offY = (y0 + y1) * 0.5f * distance * tangent;
        if (!(distance > 0) || (std::fabs(scale - 1.0f) < 0.002f && std::fabs(offX) + std::fabs(offY) < distance * 0.001f))
            return;
        camera.SetPosition(p.x - offX, p.y + offY, p.z);
        camera.Zoom(distance / scale);
    }
}

bool SceneOptions::Apply(const char* command, C3DEffectArray& strip, C3DObject& object, C3DCamera& camera, C3DLights& lights,
    bool fromBase, int frameWidth, int frameHeight) const
{
    // The plain white light has nothing to fade in: at any strength it is
    // the light the head is shown in by default.
    lights.SetLightPreset(preset, preset == 0 ? 0.0f : strength);
    if (fromBase && !keyframe)
        object.ResetMorph();
    object.ComputeNormals();
    if (keyframe) {
        if (!strip.IsFilled(keyframe)) {
            std::fprintf(stderr, "vtptool %s: posing the head failed: keyframe %d is empty (vtptool info lists the "
                         "keyframes)\n", command, keyframe);
            return false;
        }
        strip.ApplyKeyframe(keyframe, &object, &camera, &lights);
    }
    if (effect >= 0) {
        object.ComputeEffect(effect);
        object.ApplyEffectAmount(amount);
    }
    if (rotate) {
        camera.SetRotationX(rotX);
        camera.SetRotationY(rotY);
    }
    if (frameWidth > 0 && frameHeight > 0 && !keyframe)
        FillFrame(object, camera, lights, frameWidth, frameHeight);
    if (zoom > 0) {
        // Closer views close in on the face, not on the middle of a head
        // that reaches down to the neck: the point looked at moves from the
        // box's middle towards the face's centre as the zoom grows.
        Box box;
        if (zoom > 1 && frameWidth > 0 && frameHeight > 0 && !keyframe && Project(object, camera, lights, box)) {
            const float share = 1.0f - 1.0f / zoom;
            const float middle = (box.y0 + box.y1) * 0.5f, face = box.y1 - kFaceCentre * (box.y1 - box.y0);
            Centre(camera, (box.x0 + box.x1) * 0.5f, middle + share * (face - middle));
        }
        const Vektor_4& p = camera.Position();
        camera.Zoom(TheMath().Length3({ p.x, p.y, p.z }) / zoom);
    }
    return true;
}
