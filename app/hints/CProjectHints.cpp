// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hints/CProjectHints.h"

#include "app/hints/CHintDlg.h"
#include "image/CKXDib.h"
#include "project/CFaceProject.h"

// A project hint only counts as set when it exists and its IsSet() is true, so a null hint never
// makes this true.
bool CProjectHints::AnySet(CFaceProject& project)
{
    // The lambda's parameter is generic, so the same test takes the nose and ear hints as well as
    // the two hair hints; the chain stops at the first set hint.
    const auto set = [](const auto* hint) { return hint && hint->IsSet(); };
    return set(project.GetNoseHint()) || set(project.GetLeftEarHint()) || set(project.GetRightEarHint())
        || set(project.GetFrontHairHint()) || set(project.GetSideHairHint());
}

void CProjectHints::Fill(CFaceProject& project, CHintDlg& dialog)
{
    const CKXDib* side = project.GetSideImage();
    // A side image that exists but is empty reaches the dialog as null, the same as having no side
    // image.
    dialog.SetPhotos(project.GetFrontImage(), side && !side->IsEmpty() ? side : nullptr);
    dialog.Nose().Copy(*project.GetNoseHint());
    dialog.LeftEar().Copy(*project.GetLeftEarHint());
    dialog.RightEar().Copy(*project.GetRightEarHint());
    dialog.FrontHair().Copy(*project.GetFrontHairHint());
    dialog.SideHair().Copy(*project.GetSideHairHint());
    // The flags are cleared only after all five copies, since each Copy() above marks its hint
    // modified; cleared any earlier, a later copy would set a flag again.
    dialog.Nose().SetModified(0);
    dialog.LeftEar().SetModified(0);
    dialog.RightEar().SetModified(0);
    dialog.FrontHair().SetModified(0);
    dialog.SideHair().SetModified(0);
    dialog.SetBands(project.GetFrontBandTop(), project.GetFrontBandBottom(), project.GetSideBandTop(),
                    project.GetSideBandBottom());
    dialog.SetHelpLine(project.GetHelpLine());
    dialog.SetCurveWidth(project.GetCurveWidth());
}

void CProjectHints::TakeBack(CHintDlg& dialog, CFaceProject& project)
{
    // Copy() marks a hint modified; only real changes should.
    const auto copyBack = [](auto& target, auto& source) {
        // An unchanged dialog hint leaves the project's hint and its modified flag as they were.
        if (source.IsModified())
            target.Copy(source);
    };
    copyBack(*project.GetNoseHint(), dialog.Nose());
    copyBack(*project.GetLeftEarHint(), dialog.LeftEar());
    copyBack(*project.GetRightEarHint(), dialog.RightEar());
    copyBack(*project.GetFrontHairHint(), dialog.FrontHair());
    copyBack(*project.GetSideHairHint(), dialog.SideHair());
    // The band is only set when either edge differs, so an unchanged band never reaches
    // SetFrontBand.
    if (dialog.FrontTop() != project.GetFrontBandTop() || dialog.FrontBottom() != project.GetFrontBandBottom())
        project.SetFrontBand(dialog.FrontTop(), dialog.FrontBottom());
    if (dialog.SideTop() != project.GetSideBandTop() || dialog.SideBottom() != project.GetSideBandBottom())
        project.SetSideBand(dialog.SideTop(), dialog.SideBottom());
    // The help line goes back every time, whether or not it changed.
    project.SetHelpLine(int(dialog.HelpLine()));
    // Only a changed curve width also marks the whole project modified.
    if (dialog.CurveWidth() != project.GetCurveWidth()) {
        project.SetCurveWidth(dialog.CurveWidth());
        project.SetModified(1);
    }
}

void CProjectHints::FitToPhoto(CFaceProject& project, const CKXDib& photo, bool side)
{
    // Both edges become -1, the value the hint view's band starts with.
    if (side)
        project.SetSideBand(-1, -1);
    else
        project.SetFrontBand(-1, -1);
    // The edges are inclusive: a 640 by 480 photo gives 0..639 across and 0..479 down.
    const CRect inside { 0, 0, photo.GetWidth() - 1, photo.GetHeight() - 1 };
    CHint* hints[3] = { project.GetNoseHint(), project.GetLeftEarHint(), project.GetRightEarHint() };
    // Only set outlines are moved; all three go through MoveIntoRect, which is told which side the
    // photo is.
    for (CHint* hint : hints)
        if (hint && hint->IsSet())
            hint->MoveIntoRect(inside, side);
    // Only the hairline of the replaced photo's side is cleared; the other side's hairline stays.
    CHairHint* hair = side ? project.GetSideHairHint() : project.GetFrontHairHint();
    if (hair && hair->IsSet())
        hair->Clear();
}
