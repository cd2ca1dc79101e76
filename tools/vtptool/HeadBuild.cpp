#include "tools/vtptool/HeadBuild.h"

#include "face/CFitReport.h"
#include "image/CKXDib.h"
#include "model/CFaceDescription.h"
#include "project/CFaceProject.h"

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

static std::string Why(CHeadBuild::Result result)
{
    switch (result) {
    case CHeadBuild::kNoPhotos: return "the project has no front and side photos";
    case CHeadBuild::kNoHead: return "no head found in the photos";
    case CHeadBuild::kNoTexture: return "the texture could not be made";
    default: return {};
    }
}

bool PaintProjectTexture(CFaceProject& project, int size, CKXDib& texture, std::string& error)
{
    const CHeadBuild::Result result = CHeadBuild().PaintTexture(ProjectBuildInput(project, true), size, texture);
    error = Why(result);
    return result == CHeadBuild::kOk;
}

bool BuildProjectShell(CFaceProject& project, CFaceDescription& description, float offset[3], std::string& error)
{
    const CHeadBuild::Result result = CHeadBuild().BuildShell(ProjectBuildInput(project, false), description);
    error = Why(result);
    if (result != CHeadBuild::kOk)
        return false;
    CFitReport::CentreOffset(description, offset);
    return true;
}
