// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool keyframe: poses the head of a project and stores the pose as a
// keyframe, with its thumbnail, the way the film strip's store button does.
// The project's own head is left as it was read: the pose is taken on a
// second copy of it, so keyframes stored one after another each start from
// the same head, and a plain render afterwards shows that head.

#include <cstdio>

#include "image/CKXDib.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/CInputGuard.h"
#include "base/ErrorCodes.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/SceneOptions.h"

// The 3D window's size: thumbnails are renders of the window.
static constexpr int kThumbnailWidth = 453;
static constexpr int kThumbnailHeight = 331;

int RunKeyframe(const CommandArgs& args)
{
    // Storing a keyframe into the project read (IN and OUT one file) is
    // the usual use.
    CommandLine line("keyframe");
    int slot = 0;
    SceneOptions scene;
    if (!line.Parse(args, 3, 3) || !line.IntOperand(2, "SLOT", 1, 16, slot) || !scene.Read(line))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    CInputGuard::Allow(in);

    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("keyframe", "loading the project failed", project.GetStatus());
    if (!project.GetObject() || project.GetObject()->TriangleIndices().GetSize() == 0)
        return Diagnostics::Fail("keyframe", "reading the project failed", in + ": it holds no head", ERR_WRONG_ARGUMENT);
    CFaceProject posed;
    posed.New(0);
    if (!posed.Load(in))
        return Diagnostics::Fail("keyframe", "loading the project failed", posed.GetStatus());
    C3DObject* object = posed.GetObject();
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
        return ERR_UNKNOWN;
    project.SetModified(1);
    if (!project.Save(line.Operand(1)))
        return Diagnostics::Fail("keyframe", "saving the project failed", project.GetStatus());
    return 0;
}
