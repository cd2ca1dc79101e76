// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Video" section of the profile, as the save-video dialog writes it:
//   "X", "Y"      frame size (320 x 240); the dialog writes "x" and "y",
//                 and either spelling is read
//   "VidDepth"    8, 16, 24 or 32 bits per stored pixel (24)
//   "VidComp"     compressor code as a 32-bit value, 0 = none (0)
//   "Quality"     1..100 (100)
//   "FrameRate"   frames per second (15)
// Values are returned as stored; the writer replaces what it cannot use.

#include "video/CVideoSettings.h"

class CProfile;

class CVideoProfile {
public:
    static CVideoSettings Load(const CProfile& profile);
    static bool Store(CProfile& profile, const CVideoSettings& settings);
};
