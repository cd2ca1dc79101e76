// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/CSaverSettings.h"

#include "platform/CProfile.h"
#include "render/CDisplayDevice.h"

CSaverSettings CSaverSettings::Read(const CProfile& profile, Defaults defaults)
{
    // Only the hardware default depends on the caller: 1 when running, 0 for the dialog. Any
    // stored value wins either way. The path defaults to empty and the background flag to off.
    const bool running = defaults == Defaults::Running;
    CSaverSettings s;
    s.projectPath = profile.GetProfileString(kSection, QStringLiteral("ProjectPath"), QString());
    s.useHardware = profile.GetProfileInt(kSection, QStringLiteral("UseHardware"), running ? 1 : 0) != 0;
    s.clearBackground = profile.GetProfileInt(kSection, QStringLiteral("ClearBackground"), 0) != 0;
    return s;
}

bool CSaverSettings::Write(CProfile& profile) const
{
    bool ok = profile.WriteProfileString(kSection, QStringLiteral("ProjectPath"), projectPath);
    // Each write is attempted even after one fails, because the call stands before "&& ok". The
    // result is false if any write or the final Sync fails.
    ok = profile.WriteProfileInt(kSection, QStringLiteral("UseHardware"), useHardware ? 1 : 0) && ok;
    ok = profile.WriteProfileInt(kSection, QStringLiteral("ClearBackground"), clearBackground ? 1 : 0) && ok;
    return profile.Sync() && ok;
}

void CSaverSettings::ApplyTo(CDisplayDevice& display, const CProfile& profile, bool mainProgramRunning) const
{
    RendererSettings& r = display.Settings();
    // "&&" binds before "?:", so acceleration is 1 only when useHardware is set and the main
    // program is not running.
    r.hwAcceleration = useHardware && !mainProgramRunning ? 1 : 0;
    r.cullMode = profile.GetProfileString(QStringLiteral("D3D"), QStringLiteral("Cullmode"), QStringLiteral("CCW"))
                     .toStdString();
    r.enableAA = profile.GetProfileInt(QStringLiteral("D3D"), QStringLiteral("EnableAA"), 0);
}
