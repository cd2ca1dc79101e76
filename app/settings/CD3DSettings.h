// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "D3D" section of the profile: the renderer's options.

#include "render/CDisplayDevice.h"

class CProfile;

class CD3DSettings {
public:
    // "HWAcceleration" (1), "Cullmode" ("CCW"), "EnableAA" (0).
    RendererSettings renderer;

    static CD3DSettings Load(const CProfile& profile);
    bool Store(CProfile& profile) const;
};
