// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CD3DSettings.h"

#include "platform/CProfile.h"

static const QString kSection = QStringLiteral("D3D");

CD3DSettings CD3DSettings::Load(const CProfile& p)
{
    CD3DSettings s;
    // The fields are filled through a reference into s.renderer, so each fallback is
    // RendererSettings' own initializer rather than a value repeated here.
    RendererSettings& r = s.renderer;
    r.hwAcceleration = p.GetProfileInt(kSection, "HWAcceleration", r.hwAcceleration);
    // The renderer keeps the cull mode as a std::string, so the value crosses to the profile's
    // QString and back, with the current mode as the fallback.
    r.cullMode = p.GetProfileString(kSection, "Cullmode", QString::fromStdString(r.cullMode)).toStdString();
    r.enableAA = p.GetProfileInt(kSection, "EnableAA", r.enableAA);
    return s;
}

bool CD3DSettings::Store(CProfile& p) const
{
    // All three writes run; the result is false if any of them failed.
    bool ok = p.WriteProfileInt(kSection, "HWAcceleration", renderer.hwAcceleration);
    ok &= p.WriteProfileString(kSection, "Cullmode", QString::fromStdString(renderer.cullMode));
    ok &= p.WriteProfileInt(kSection, "EnableAA", renderer.enableAA);
    return ok;
}
