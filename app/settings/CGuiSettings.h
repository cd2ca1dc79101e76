// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "GUI" section of the profile: sounds, transition clips and the
// introductions of the Head room.

class CProfile;

class CGuiSettings {
public:
    int playSound = 1;          // "PlaySound": interface sounds on
    int playVideo = 1;          // "PlayVideo": room transition clips
    int videoQuality = 1;       // "VideoQuality": clip quality 0, 1 or 2
    int showHelpHelpDlg = 1;    // "ShowHelpHelpDlg": help introduction
    int showSetHintsHelpDlg = 1;// "ShowSetHintsHelpDlg": hints introduction

    static CGuiSettings Load(const CProfile& profile);
    bool Store(CProfile& profile) const;
};
