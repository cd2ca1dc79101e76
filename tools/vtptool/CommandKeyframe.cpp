// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool keyframe: poses the head of a project and stores the pose as a
// keyframe, with its thumbnail, the way the film strip's store button does.

#include <cstdio>

#include "image/CKXDib.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/SceneOptions.h"

// The 3D window's size: thumbnails are renders of the window.
static constexpr int kThumbnailWidth = 453;
static constexpr int kThumbnailHeight = 331;

int RunKeyframe(const CommandArgs& args)
{
    int slot = 0;
    if (args.size() < 3 || !ParseIntArg(args[2], slot) || slot < 1 || slot > 16) {
        std::fprintf(stderr, "vtptool keyframe: wrong usage: needs IN.vtp OUT.vtp SLOT (1 to 16) [options] (see vtptool keyframe --help)\n");
        return kUsageExit;
    }
    SceneOptions scene;
    for (size_t i = 3; i < args.size(); ++i) {
        const int taken = scene.Parse("keyframe", args, i);
        if (taken < 0)
            return kUsageExit;
        if (taken == 0) {
            std::fprintf(stderr, "vtptool keyframe: unknown option '%s' (see vtptool keyframe --help)\n", args[i].c_str());
            return kUsageExit;
        }
    }

    CFaceProject project;
    project.New(0);
    if (!project.Load(args[0])) {
        return Diagnostics::Fail("keyframe", "loading the project failed",
                                 project.GetStatus() ? project.GetStatus() : ERR_FILE_FORMAT);
    }
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        return Diagnostics::Fail("keyframe", "reading the project failed", args[0] + ": it holds no head", ERR_FILE_FORMAT);
    }
    C3DCamera camera;
    C3DLights lights;
    C3DEffectArray& strip = project.GetEffectArray();
    if (!scene.Apply("keyframe", strip, *object, camera, lights, true))
        return ERR_WRONG_ARGUMENT;

    strip.Capture(slot, object, &camera, &lights);
    CKXDib texture;
    if (project.GetTexture())
        texture.CopyFrom(*project.GetTexture());
    CKXDib* thumbnail = strip.GetThumbnail(slot);
    if (!RenderFrame("keyframe", *object, camera, lights, texture, kThumbnailWidth, kThumbnailHeight, true, "CCW", *thumbnail))
        return 1;
    project.SetModified(1);
    if (!project.Save(args[1]))
        return Diagnostics::Fail("keyframe", "saving the project failed", project.GetStatus());
    return 0;
}
