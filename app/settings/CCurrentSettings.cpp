// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CCurrentSettings.h"

#include "platform/CProfile.h"

static const QString kSection = QStringLiteral("Current");

CCurrentSettings CCurrentSettings::Load(const CProfile& p)
{
    CCurrentSettings s;
    // String keys are read with the two-argument GetProfileString, so a key missing from the
    // profile replaces the member with that call's default result instead of keeping the member's
    // initial value.
    s.projectPath = p.GetProfileString(kSection, "ProjectPath");
    // Integer keys pass the member's initializer as fallback, so a fresh profile leaves
    // toolTipLevel at 1 and fileResX/fileResY at 800 and 600. Stored values are taken as they are,
    // with no clamping to the 0..3 tooltip range.
    s.toolTipLevel = p.GetProfileInt(kSection, "ToolTipLevel", s.toolTipLevel);
    s.adjustIllumination = p.GetProfileInt(kSection, "AdjustIllumination", s.adjustIllumination);
    s.autoMask = p.GetProfileInt(kSection, "AutoMask", s.autoMask);
    s.framePreview = p.GetProfileInt(kSection, "FramePreview", s.framePreview);
    s.saveImagePath = p.GetProfileString(kSection, "SaveImagePath");
    s.saveImageIndex = p.GetProfileInt(kSection, "SaveImageIndex", s.saveImageIndex);
    s.fileResX = p.GetProfileInt(kSection, "FileResX", s.fileResX);
    s.fileResY = p.GetProfileInt(kSection, "FileResY", s.fileResY);
    s.noTwain = p.GetProfileInt(kSection, "NoTwain", s.noTwain);
    s.noVideoCapture = p.GetProfileInt(kSection, "NoVideoCapture", s.noVideoCapture);
    s.showCaptureDialogAnyway = p.GetProfileInt(kSection, "ShowCaptureDialogAnyway", s.showCaptureDialogAnyway);
    s.imagePath = p.GetProfileString(kSection, "ImagePath");
    s.frontImageFile = p.GetProfileString(kSection, "FrontImageFile");
    s.sideImageFile = p.GetProfileString(kSection, "SideImageFile");
    s.imageGamma = p.GetProfileString(kSection, "ImageGamma");
    s.saveVRMLPath = p.GetProfileString(kSection, "SaveVRMLPath");
    return s;
}

// Store writes the same seventeen keys as Load in the same order. Because &= does not
// short-circuit, every write is attempted even after one fails, and the result is true only when
// all of them succeeded.
bool CCurrentSettings::Store(CProfile& p) const
{
    bool ok = p.WriteProfileString(kSection, "ProjectPath", projectPath);
    ok &= p.WriteProfileInt(kSection, "ToolTipLevel", toolTipLevel);
    ok &= p.WriteProfileInt(kSection, "AdjustIllumination", adjustIllumination);
    ok &= p.WriteProfileInt(kSection, "AutoMask", autoMask);
    ok &= p.WriteProfileInt(kSection, "FramePreview", framePreview);
    ok &= p.WriteProfileString(kSection, "SaveImagePath", saveImagePath);
    ok &= p.WriteProfileInt(kSection, "SaveImageIndex", saveImageIndex);
    ok &= p.WriteProfileInt(kSection, "FileResX", fileResX);
    ok &= p.WriteProfileInt(kSection, "FileResY", fileResY);
    ok &= p.WriteProfileInt(kSection, "NoTwain", noTwain);
    ok &= p.WriteProfileInt(kSection, "NoVideoCapture", noVideoCapture);
    ok &= p.WriteProfileInt(kSection, "ShowCaptureDialogAnyway", showCaptureDialogAnyway);
    ok &= p.WriteProfileString(kSection, "ImagePath", imagePath);
    ok &= p.WriteProfileString(kSection, "FrontImageFile", frontImageFile);
    ok &= p.WriteProfileString(kSection, "SideImageFile", sideImageFile);
    ok &= p.WriteProfileString(kSection, "ImageGamma", imageGamma);
    ok &= p.WriteProfileString(kSection, "SaveVRMLPath", saveVRMLPath);
    return ok;
}
