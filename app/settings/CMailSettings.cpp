// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CMailSettings.h"

#include "platform/CProfile.h"

static const QString kSection = QStringLiteral("E-Mail");

CMailSettings CMailSettings::Load(const CProfile& p)
{
    CMailSettings s;
    // useMAPI falls back to 0, while the address book folder is read without a fallback.
    s.useMAPI = p.GetProfileInt(kSection, "UseMAPI", s.useMAPI);
    s.addressBookDir = p.GetProfileString(kSection, "AddressBookDir");
    return s;
}

bool CMailSettings::Store(CProfile& p) const
{
    // Both writes always run; the result is true only if both succeeded.
    bool ok = p.WriteProfileInt(kSection, "UseMAPI", useMAPI);
    ok &= p.WriteProfileString(kSection, "AddressBookDir", addressBookDir);
    return ok;
}
