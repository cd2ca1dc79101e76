// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CVideoSectionSettings.h"

#include "video/qt/CVideoProfile.h"
#include "platform/CProfile.h"

static const QString kSection = QStringLiteral("Video");

CVideoSectionSettings CVideoSectionSettings::Load(const CProfile& p)
{
    CVideoSectionSettings s;
    // The export values are read by CVideoProfile. Only the loop switch is read here, with 0 as
    // its fallback.
    s.export_ = CVideoProfile::Load(p);
    s.playRepetetive = p.GetProfileInt(kSection, "PlayRepetetive", s.playRepetetive);
    return s;
}

bool CVideoSectionSettings::Store(CProfile& p) const
{
    // Both stores run, and a failure in either one makes the result false.
    bool ok = CVideoProfile::Store(p, export_);
    ok &= p.WriteProfileInt(kSection, "PlayRepetetive", playRepetetive);
    return ok;
}
