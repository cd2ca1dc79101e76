// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectBuildInput.h"

#include "project/CFaceProject.h"

// Every field is read straight from the project. The photos and hints are pointers to the
// project's own objects and are not copied, which is why CProjectTexture::Take copies them before
// a paint on another thread.
CHeadBuild::Input ProjectBuildInput(CFaceProject& project, bool adjustIllumination)
{
    CHeadBuild::Input input;
    input.front = project.GetFrontImage();
    input.side = project.GetSideImage();
    input.frontTop = project.GetFrontBandTop();
    input.frontBottom = project.GetFrontBandBottom();
    input.sideTop = project.GetSideBandTop();
    input.sideBottom = project.GetSideBandBottom();
    input.nose = project.GetNoseHint();
    input.leftEar = project.GetLeftEarHint();
    input.rightEar = project.GetRightEarHint();
    input.frontHair = project.GetFrontHairHint();
    input.sideHair = project.GetSideHairHint();
    input.curveWidth = project.GetCurveWidth();
    input.adjustIllumination = adjustIllumination;
    return input;
}
