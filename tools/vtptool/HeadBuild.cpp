#include "tools/vtptool/HeadBuild.h"

#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CFitReport.h"
#include "face/CHairHint.h"
#include "face/CLHFaceBuilder.h"
#include "face/CNoseHint.h"
#include "face/CPhotoLevel.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "project/CFaceProject.h"

namespace {

// One build on copies of the project's photos; texture and object only when
// given.
bool Run(CFaceProject& project, int curveWidth, bool adjustIllumination, CFaceDescription& description, bool full,
    std::string& error, CKXDib* paintOnly = nullptr, int textureSize = 256)
{
    CKXDib* front = project.GetFrontImage();
    CKXDib* side = project.GetSideImage();
    if (!front || !side || front->IsEmpty() || side->IsEmpty()) {
        error = "the project has no front and side photos";
        return false;
    }
    CKXDib frontWork, sideWork;
    frontWork.CopyFrom(*front);
    sideWork.CopyFrom(*side);
    const bool hair = project.GetFrontHairHint() && project.GetSideHairHint() && project.GetFrontHairHint()->IsSet()
        && project.GetSideHairHint()->IsSet();
    // As the build did: a leaning front photo stood upright, with copies of
    // the hints placed on it.
    CNoseHint nose;
    CEarHint leftEar, rightEar;
    nose.Copy(*project.GetNoseHint());
    leftEar.Copy(*project.GetLeftEarHint());
    rightEar.Copy(*project.GetRightEarHint());
    CHairHint frontHair, sideHair;
    if (hair) {
        frontHair.Copy(*project.GetFrontHairHint());
        sideHair.Copy(*project.GetSideHairHint());
    }
    CPhotoLevel level;
    CKXDib upright;
    if (level.Measure(frontWork) && level.Needed() && level.Level(frontWork, upright) && frontWork.CopyFrom(upright)) {
        level.Map(nose, 5);
        level.Map(leftEar, 4);
        level.Map(rightEar, 4);
        level.Map(frontHair, 0);
    }
    CFaceBuilder plain;
    CLHFaceBuilder hairline;
    CFaceBuilder& builder = hair ? hairline : plain;
    builder.SetImages(&frontWork, &sideWork, nullptr);
    if (hair)
        hairline.SetHints(&nose, &rightEar, &leftEar, &frontHair, &sideHair);
    else
        // First the ear on the photo's left: the person's right ear.
        plain.SetHints(&nose, &rightEar, &leftEar);
    builder.SetShapeType(curveWidth);
    builder.SetAdjustIllumination(adjustIllumination);
    if (!builder.BuildShell(&description, nullptr) || description.RowCount() == 0) {
        error = "no head found in the photos";
        return false;
    }
    builder.AddFeatures(&description);
    if (paintOnly) {
        builder.SetTextureSize(textureSize);
        if (!builder.BuildTexture(&description, paintOnly, nullptr)) {
            error = "the texture could not be made";
            return false;
        }
        return true;
    }
    if (!full)
        return true;
    if (!builder.BuildTexture(&description, project.GetTexture(), nullptr)) {
        error = "the texture could not be made";
        return false;
    }
    builder.BuildObject(&description, project.GetObject(), nullptr);
    return true;
}

} // namespace

bool PaintProjectTexture(CFaceProject& project, int size, CKXDib& texture, std::string& error)
{
    CFaceDescription description;
    return Run(project, project.GetCurveWidth(), true, description, false, error, &texture, size);
}

bool BuildProjectShell(CFaceProject& project, CFaceDescription& description, float offset[3], std::string& error)
{
    if (!Run(project, project.GetCurveWidth(), false, description, false, error))
        return false;
    CFitReport::CentreOffset(description, offset);
    return true;
}
