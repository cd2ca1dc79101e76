// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CHeadBuild.h"

#include <algorithm>
#include <memory>

#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CHairHint.h"
#include "face/CLHFaceBuilder.h"
#include "face/CNoseHint.h"
#include "face/CPhotoCheck.h"
#include "face/CPhotoLevel.h"
#include "image/CBitmapProcessor.h"
#include "model/CVArray.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "base/CProgressSink.h"

static void Report(CProgressSink* progress, int percent)
{
    // Progress reporting is optional, and a null sink is skipped.
    if (progress)
        progress->SetPos(percent);
}

// A copy of the photo's band; false when nothing is left.
static bool CropToBand(const CKXDib& photo, const CRect& band, CKXDib& out)
{
    if (band.IsEmpty() || !out.CopyFrom(photo))
        return false;
    // A band covering every row needs no crop. BandRect always spans the full width, so a
    // full-height band is the whole photo.
    if (band.top == 0 && band.bottom == photo.GetHeight())
        return true;
    return out.Crop(band) != 0;
}

// A copy of the hint moved up by the rows cut from the top of each photo.
template <class Hint>
static void ShiftedCopy(const Hint* source, Hint& copy, int frontRows, int sideRows)
{
    // With no source hint, the copy stays in its default, unset state.
    if (!source)
        return;
    copy.Copy(*source);
    // Only a set hint is moved.
    if (copy.IsSet())
        copy.Translate(CVertex(0, -float(frontRows), 0, -float(sideRows), 0, 0, 0, 0, 0));
}

CRect CHeadBuild::BandRect(const CKXDib& photo, int top, int bottom)
{
    const int height = photo.IsEmpty() ? 0 : photo.GetHeight();
    if (height <= 0 || photo.GetWidth() <= 0)
        return {};
    const int last = height - 1;
    // For example, a 480-row photo with top -1 and bottom 600 gives rows 0 to 479. A top of 500
    // with bottom 100 becomes a single row at 100.
    const int b = (bottom < 0 || bottom > last) ? last : bottom;
    const int t = std::clamp(top < 0 ? 0 : top, 0, b);
    return CRect { 0, t, photo.GetWidth(), b + 1 };
}

bool CHeadBuild::UsesHairline(const Input& input)
{
    // A single set hairline hint is not enough; both are required or the plain builder runs.
    return input.frontHair && input.sideHair && input.frontHair->IsSet() && input.sideHair->IsSet();
}

bool CHeadBuild::CutToBands(const Input& input, Cut& cut)
{
    if (!input.front || !input.side || input.front->IsEmpty() || input.side->IsEmpty())
        return false;
    cut.frontBand = BandRect(*input.front, input.frontTop, input.frontBottom);
    cut.sideBand = BandRect(*input.side, input.sideTop, input.sideBottom);
    if (!CropToBand(*input.front, cut.frontBand, cut.front) || !CropToBand(*input.side, cut.sideBand, cut.side))
        return false;
    ShiftedCopy(input.nose, cut.nose, cut.frontBand.top, cut.sideBand.top);
    ShiftedCopy(input.leftEar, cut.leftEar, cut.frontBand.top, cut.sideBand.top);
    ShiftedCopy(input.rightEar, cut.rightEar, cut.frontBand.top, cut.sideBand.top);
    // A profile facing right is built as its mirror image, hints and all:
    // the builder reads the face on the side photo's left.
    cut.verdict = CPhotoCheck::Check(cut.front, cut.side);
    // Hints are mirrored only when the photo mirror succeeded, so photo and hints always agree.
    if (cut.verdict.MirrorSide() && CBitmapProcessor().Mirror(cut.side)) {
        const float width = float(cut.side.GetWidth());
        cut.nose.MirrorSide(width);
        cut.leftEar.MirrorSide(width);
        cut.rightEar.MirrorSide(width);
    }
    return true;
}

CPhotoCheck::Verdict CHeadBuild::CheckPhotos(const Input& input)
{
    Cut cut;
    // A default verdict comes back when the photos cannot be cut.
    return CutToBands(input, cut) ? cut.verdict : CPhotoCheck::Verdict {};
}

// One build's photos, hints and builder. The builder evens out the lighting
// of its photos in place: it works on the cut copies only.
struct CHeadBuild::Work {
    Cut cut;
    CHairHint frontHair, sideHair;
    bool hairline = false;
    CFaceBuilder plain;
    // Both builders exist in every Work, but Builder() hands out only the one that matches
    // hairline.
    CLHFaceBuilder lined;
    CFaceBuilder& Builder() { return hairline ? lined : plain; }
};

CHeadBuild::Result CHeadBuild::Shell(const Input& input, Work& work, CFaceDescription& description,
                                     CProgressSink* progress)
{
    if (!CutToBands(input, work.cut))
        return kNoPhotos;
    Cut& cut = work.cut;
    // The hairline hints are copied because levelling maps the front one in place, which keeps the
    // caller's hints untouched.
    work.hairline = UsesHairline(input);
    if (work.hairline) {
        work.frontHair.Copy(*input.frontHair);
        work.sideHair.Copy(*input.sideHair);
    }
    // A front photo whose head leans to one side is stood upright first,
    // with the hints and the front hairline placed on it.
    CPhotoLevel level;
    if (level.Measure(cut.front) && level.Needed()) {
        CKXDib upright;
        // Hints are remapped only once the upright photo has replaced the cut front; if levelling
        // fails, photo and hints both stay as cut.
        if (level.Level(cut.front, upright) && cut.front.CopyFrom(upright)) {
            level.Map(cut.nose, 5);
            level.Map(cut.leftEar, 4);
            level.Map(cut.rightEar, 4);
            level.Map(work.frontHair, cut.frontBand.top);
        }
    }
    CFaceBuilder& builder = work.Builder();
    builder.SetImages(&cut.front, &cut.side, nullptr);
    // The builder's first ear is the one on the photo's left: the person's
    // right ear.
    if (work.hairline)
        work.lined.SetHints(&cut.nose, &cut.rightEar, &cut.leftEar, &work.frontHair, &work.sideHair);
    else
        work.plain.SetHints(&cut.nose, &cut.rightEar, &cut.leftEar);
    builder.SetShapeType(input.curveWidth);
    builder.SetAdjustIllumination(input.adjustIllumination);

    const int built = work.hairline
        ? work.lined.BuildShell(&description, progress, cut.frontBand.top, cut.sideBand.top)
        : builder.BuildShell(&description, progress);
    // A shell without rows counts as no head, even when the builder reports success.
    if (!built || description.RowCount() == 0)
        return kNoHead;
    builder.AddFeatures(&description);
    return kOk;
}

CHeadBuild::Result CHeadBuild::BuildShell(const Input& input, CFaceDescription& description) const
{
    Work work;
    return Shell(input, work, description, nullptr);
}

CHeadBuild::Result CHeadBuild::PaintTexture(const Input& input, int size, CKXDib& texture, C3DObject* object,
                                            CProgressSink* progress) const
{
    Work work;
    CFaceDescription description;
    if (const Result result = Shell(input, work, description, progress); result != kOk)
        return result;
    Report(progress, 40);
    // Only this path sets a texture size; Run leaves the builder's own size.
    work.Builder().SetTextureSize(size);
    if (!work.Builder().BuildTexture(&description, &texture, progress))
        return kNoTexture;
    if (object) {
        // Here the object receives no progress reports, so progress stops at the texture's.
        object->Clear();
        work.Builder().BuildObject(&description, object, nullptr);
    }
    return kOk;
}

CHeadBuild::Result CHeadBuild::Run(const Input& input, CKXDib& texture, C3DObject& object,
                                   CProgressSink* progress) const
{
    Work work;
    CFaceDescription description;
    if (const Result result = Shell(input, work, description, progress); result != kOk)
        return result;
    Report(progress, 40);
    CFaceBuilder& builder = work.Builder();
    // A failed texture returns before the object is cleared, so the caller's object is left as it
    // was.
    if (!builder.BuildTexture(&description, &texture, progress))
        return kNoTexture;
    Report(progress, 65);
    object.Clear();
    builder.BuildObject(&description, &object, progress);
    Report(progress, 95);
    return kOk;
}
