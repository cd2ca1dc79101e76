// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Current" section of the profile: what the rooms and dialogs
// remember between runs (paths, switches of the photo dialog, the size of
// saved pictures, the amount of tooltip help).

#include <QString>

class CProfile;

class CCurrentSettings {
public:
    QString projectPath;            // "ProjectPath": last project file
    int toolTipLevel = 1;           // "ToolTipLevel": 0 none .. 3 longest
    int adjustIllumination = 1;     // "AdjustIllumination"
    int autoMask = 1;               // "AutoMask": remove a loaded photo's background
    int framePreview = 1;           // "FramePreview": preview in the open dialog
    QString saveImagePath;          // "SaveImagePath"
    int saveImageIndex = 0;         // "SaveImageIndex": picture file type
    // "FileResX", "FileResY": one default for the save dialog and the
    // Ziruruz room alike, the size of the program's own window.
    int fileResX = 800;
    int fileResY = 600;
    int noTwain = 0;                // "NoTwain"
    int noVideoCapture = 0;         // "NoVideoCapture"
    int showCaptureDialogAnyway = 0;// "ShowCaptureDialogAnyway"
    QString imagePath;              // "ImagePath"
    QString frontImageFile;         // "FrontImageFile"
    QString sideImageFile;          // "SideImageFile"
    QString imageGamma;             // "ImageGamma"
    QString saveVRMLPath;           // "SaveVRMLPath"

    static CCurrentSettings Load(const CProfile& profile);
    bool Store(CProfile& profile) const;
};
