/*
 * Reads every settings section from a profile and writes them back, storing each section even when
 * an earlier one fails.
 */
#include "app/CAppSettings.h"

#include "platform/CProfile.h"

void CAppSettings::Load(const CProfile& profile)
{
    gui = CGuiSettings::Load(profile);
    current = CCurrentSettings::Load(profile);
    mail = CMailSettings::Load(profile);
    d3d = CD3DSettings::Load(profile);
    video = CVideoSectionSettings::Load(profile);
}

bool CAppSettings::Save(CProfile& profile) const
{
    bool ok = gui.Store(profile);
    // The &= form, unlike &&, still stores each later section after an earlier one has failed.
    ok &= current.Store(profile);
    ok &= mail.Store(profile);
    ok &= d3d.Store(profile);
    ok &= video.Store(profile);
    // Sync is evaluated first, so the file is flushed even when a section failed.
    return profile.Sync() && ok;
}

bool CAppSettings::Save() const
{
    CProfile profile;
    return Save(profile);
}
