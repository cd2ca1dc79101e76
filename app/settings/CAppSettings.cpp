// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CAppSettings.h"

#include "platform/CProfile.h"

void CAppSettings::Load(const CProfile& profile)
{
    gui = CGuiSettings::Load(profile);
    current = CCurrentSettings::Load(profile);
    mail = CMailSettings::Load(profile);
    d3d = CD3DSettings::Load(profile);
    video = CVideoSectionSettings::Load(profile);
}

bool CAppSettings::Save(CProfile& profile, unsigned sections) const
{
    bool ok = true;
    // Every named section is stored even after an earlier one fails; ok only records that one
    // failed.
    if (sections & Gui)
        ok &= gui.Store(profile);
    if (sections & Current)
        ok &= current.Store(profile);
    if (sections & Mail)
        ok &= mail.Store(profile);
    if (sections & D3D)
        ok &= d3d.Store(profile);
    if (sections & Video)
        ok &= video.Store(profile);
    // The profile is synced whatever sections are named, even none; the result is true only when
    // every store and the sync succeed.
    return profile.Sync() && ok;
}

bool CAppSettings::Save(unsigned sections) const
{
    CProfile profile;
    return Save(profile, sections);
}
