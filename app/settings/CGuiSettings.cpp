// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CGuiSettings.h"

#include "platform/CProfile.h"

static const QString kSection = QStringLiteral("GUI");

CGuiSettings CGuiSettings::Load(const CProfile& profile)
{
    CGuiSettings s;
    // Each key falls back to the member's initializer, so a fresh profile turns sounds, clips and
    // both introductions on with videoQuality 1. Stored values are not checked against the 0..2
    // quality range.
    s.playSound = profile.GetProfileInt(kSection, "PlaySound", s.playSound);
    s.playVideo = profile.GetProfileInt(kSection, "PlayVideo", s.playVideo);
    s.videoQuality = profile.GetProfileInt(kSection, "VideoQuality", s.videoQuality);
    s.showHelpHelpDlg = profile.GetProfileInt(kSection, "ShowHelpHelpDlg", s.showHelpHelpDlg);
    s.showSetHintsHelpDlg = profile.GetProfileInt(kSection, "ShowSetHintsHelpDlg", s.showSetHintsHelpDlg);
    return s;
}

bool CGuiSettings::Store(CProfile& profile) const
{
    // All five keys are written even when one fails, because &= keeps going. The combined result
    // reports whether every write succeeded.
    bool ok = profile.WriteProfileInt(kSection, "PlaySound", playSound);
    ok &= profile.WriteProfileInt(kSection, "PlayVideo", playVideo);
    ok &= profile.WriteProfileInt(kSection, "VideoQuality", videoQuality);
    ok &= profile.WriteProfileInt(kSection, "ShowHelpHelpDlg", showHelpHelpDlg);
    ok &= profile.WriteProfileInt(kSection, "ShowSetHintsHelpDlg", showSetHintsHelpDlg);
    return ok;
}
