// vtptool demo-keyframes: fills a project's strip with a short turn of the
// head (front, left with a shape effect and warm light, right and from
// above), so a head without an animation can be tried in the player and
// the screen saver.

#include <cstdio>

#include "model/C3DObject.h"
#include "model/CFaceProject.h"
#include "model/ErrorCodes.h"
#include "render/C3DCamera.h"
#include "render/C3DLights.h"
#include "tools/vtptool/Commands.h"

namespace {

struct Pose {
    float rotationX, rotationY;
    int effect, amount;  // effect -1: none
    int lightPreset;
    float lightStrength;
};

constexpr Pose kPoses[] = {
    { 0, 0, -1, 0, 0, 0 },
    { 0, -40, 0, 60, 3, 70 },
    { -12, 35, -1, 0, 6, 50 },
    { 8, 0, 5, 80, 1, 60 },
};

} // namespace

int RunDemoKeyframes(const CommandArgs& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "demo-keyframes: needs IN.vtp OUT.vtp\n");
        return 2;
    }
    CFaceProject project;
    if (!project.Load(args[0])) {
        std::fprintf(stderr, "demo-keyframes: cannot load %s (%s)\n", args[0].c_str(),
                     ErrorCodeName(project.GetStatus()));
        return 1;
    }
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        std::fprintf(stderr, "demo-keyframes: %s holds no head\n", args[0].c_str());
        return 1;
    }
    C3DEffectArray& strip = project.GetEffectArray();
    strip.ClearAll();
    int slot = 1;
    for (const Pose& pose : kPoses) {
        object->ResetMorph();
        if (pose.effect >= 0) {
            object->ComputeEffect(pose.effect);
            object->ApplyEffectAmount(pose.amount);
        }
        C3DCamera camera;
        camera.SetRotationX(pose.rotationX);
        camera.SetRotationY(pose.rotationY);
        C3DLights lights;
        lights.SetLightPreset(pose.lightPreset, pose.lightStrength);
        strip.Capture(slot++, object, &camera, &lights);
    }
    object->ResetMorph();
    strip.SetModified(true);
    if (!project.Save(args[1])) {
        std::fprintf(stderr, "demo-keyframes: cannot save %s (%s)\n", args[1].c_str(),
                     ErrorCodeName(project.GetStatus()));
        return 1;
    }
    return 0;
}
