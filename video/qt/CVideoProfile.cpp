// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/qt/CVideoProfile.h"

#include "platform/CProfile.h"

namespace {

const char* const kSection = "Video";

// Value names are matched without regard to case: the dialog stores "x"
// and "y" where the writer asks for "X" and "Y".
int ReadInt(const CProfile& profile, const char* name, int defaultValue)
{
    // The dialog's lower-case spelling first: it is the one written last.
    const QString exact = QString::fromLatin1(name);
    const QString lower = exact.toLower();
    if (profile.Contains(kSection, lower))
        return profile.GetProfileInt(kSection, lower, defaultValue);
    if (profile.Contains(kSection, exact))
        return profile.GetProfileInt(kSection, exact, defaultValue);
    const QString upper = exact.toUpper();
    if (upper != exact && profile.Contains(kSection, upper))
        return profile.GetProfileInt(kSection, upper, defaultValue);
    return defaultValue;
}

} // namespace

CVideoSettings CVideoProfile::Load(const CProfile& profile)
{
    CVideoSettings s;
    s.width = ReadInt(profile, "X", CVideoSettings::kDefaultWidth);
    s.height = ReadInt(profile, "Y", CVideoSettings::kDefaultHeight);
    s.depth = ReadInt(profile, "VidDepth", CVideoSettings::kDefaultDepth);
    s.compressor = uint32_t(ReadInt(profile, "VidComp", 0));
    s.quality = ReadInt(profile, "Quality", CVideoSettings::kDefaultQuality);
    s.frameRate = ReadInt(profile, "FrameRate", CVideoSettings::kDefaultFrameRate);
    return s;
}

bool CVideoProfile::Store(CProfile& profile, const CVideoSettings& s)
{
    return profile.WriteProfileInt(kSection, "x", s.width) && profile.WriteProfileInt(kSection, "y", s.height)
        && profile.WriteProfileInt(kSection, "VidDepth", s.depth)
        && profile.WriteProfileInt(kSection, "VidComp", int(s.compressor))
        && profile.WriteProfileInt(kSection, "Quality", s.quality)
        && profile.WriteProfileInt(kSection, "FrameRate", s.frameRate);
}
