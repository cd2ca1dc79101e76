#include "face/CHeadBuild.h"

#include <algorithm>

#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CHairHint.h"
#include "face/CLHFaceBuilder.h"
#include "face/CNoseHint.h"
#include "face/CPhotoLevel.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "base/CProgressSink.h"

static void Report(CProgressSink* progress, int percent)
{
    if (progress)
        progress->SetPos(percent);
}

// A copy of the photo's band; false when nothing is left.
static bool CropToBand(const CKXDib& photo, const CRect& band, CKXDib& out)
{
    if (band.IsEmpty() || !out.CopyFrom(photo))
        return false;
    if (band.top == 0 && band.bottom == photo.GetHeight())
        return true;
    return out.Crop(band) != 0;
}

// A copy of the hint moved up by the rows cut from the top of each photo.
template <class Hint>
static void ShiftedCopy(const Hint* source, Hint& copy, int frontRows, int sideRows)
{
    if (!source)
        return;
    copy.Copy(*source);
    if (copy.IsSet())
        copy.Translate(CVertex(0, -float(frontRows), 0, -float(sideRows), 0, 0, 0, 0, 0));
}

CRect CHeadBuild::BandRect(const CKXDib& photo, int top, int bottom)
{
    const int height = photo.IsEmpty() ? 0 : photo.GetHeight();
    if (height <= 0 || photo.GetWidth() <= 0)
        return {};
    const int last = height - 1;
    const int b = (bottom < 0 || bottom > last) ? last : bottom;
    const int t = std::clamp(top < 0 ? 0 : top, 0, b);
    return CRect { 0, t, photo.GetWidth(), b + 1 };
}

bool CHeadBuild::UsesHairline(const Input& input)
{
    return input.frontHair && input.sideHair && input.frontHair->IsSet() && input.sideHair->IsSet();
}

CHeadBuild::Result CHeadBuild::Run(const Input& input, CKXDib& texture, C3DObject& object,
                                   CProgressSink* progress) const
{
    if (!input.front || !input.side || input.front->IsEmpty() || input.side->IsEmpty())
        return kNoPhotos;
    const CRect frontBand = BandRect(*input.front, input.frontTop, input.frontBottom);
    const CRect sideBand = BandRect(*input.side, input.sideTop, input.sideBottom);
    // The builder evens out the lighting of its photos in place: it works
    // on the cut copies only.
    CKXDib front, side;
    if (!CropToBand(*input.front, frontBand, front) || !CropToBand(*input.side, sideBand, side))
        return kNoPhotos;

    CNoseHint nose;
    CEarHint leftEar, rightEar;
    ShiftedCopy(input.nose, nose, frontBand.top, sideBand.top);
    ShiftedCopy(input.leftEar, leftEar, frontBand.top, sideBand.top);
    ShiftedCopy(input.rightEar, rightEar, frontBand.top, sideBand.top);

    const bool hairline = UsesHairline(input);
    CHairHint frontHair, sideHair;
    if (hairline) {
        frontHair.Copy(*input.frontHair);
        sideHair.Copy(*input.sideHair);
    }
    // A front photo whose head leans to one side is stood upright first,
    // with the hints and the front hairline placed on it.
    CPhotoLevel level;
    if (level.Measure(front) && level.Needed()) {
        CKXDib upright;
        if (level.Level(front, upright) && front.CopyFrom(upright)) {
            level.Map(nose, 5);
            level.Map(leftEar, 4);
            level.Map(rightEar, 4);
            level.Map(frontHair, frontBand.top);
        }
    }
    CFaceBuilder plain;
    CLHFaceBuilder lined;
    CFaceBuilder& builder = hairline ? lined : plain;
    builder.SetImages(&front, &side, nullptr);
    if (hairline) {
        lined.SetHints(&nose, &rightEar, &leftEar, &frontHair, &sideHair);
    } else {
        // The builder's first ear is the one on the photo's left: the
        // person's right ear.
        plain.SetHints(&nose, &rightEar, &leftEar);
    }
    builder.SetShapeType(input.curveWidth);
    builder.SetAdjustIllumination(input.adjustIllumination);

    CFaceDescription description;
    const int built = hairline ? lined.BuildShell(&description, progress, frontBand.top, sideBand.top)
                               : builder.BuildShell(&description, progress);
    if (!built || description.RowCount() == 0)
        return kNoHead;
    builder.AddFeatures(&description);
    Report(progress, 40);
    if (!builder.BuildTexture(&description, &texture, progress))
        return kNoTexture;
    Report(progress, 65);
    object.Clear();
    builder.BuildObject(&description, &object, progress);
    Report(progress, 95);
    return kOk;
}
