// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Video" section of the profile: the video export's values (read and
// written through CVideoProfile) and the preview's repeat switch.

#include "video/CVideoSettings.h"

class CProfile;

class CVideoSectionSettings {
public:
    CVideoSettings export_;   // "X", "Y", "VidDepth", "VidComp", "Quality", "FrameRate"
    int playRepetetive = 0;   // "PlayRepetetive": the preview plays in a loop

    static CVideoSectionSettings Load(const CProfile& profile);
    bool Store(CProfile& profile) const;
};
