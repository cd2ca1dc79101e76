// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/qt/CSMTPProfile.h"

#include "platform/CProfile.h"

namespace {

const QString Section = QStringLiteral("E-Mail");

// Reads 0 for a missing key, so a missing, zero or negative value keeps the fallback. For example,
// "TimeoutDataEnd" = 30 gives 30000 ms.
std::chrono::milliseconds Seconds(const CProfile& profile, const char* value, std::chrono::milliseconds fallback)
{
    const int seconds = profile.GetProfileInt(Section, QString::fromLatin1(value), 0);
    if (seconds <= 0)
        return fallback;
    return std::chrono::seconds(seconds);
}

} // namespace

// Starts from the CSMTPOptions defaults and overrides only what the profile sets. The password
// stays empty here.
CSMTPOptions CSMTPProfile::Load(const CProfile& profile)
{
    CSMTPOptions options;
    const QString security = profile.GetProfileString(Section, QStringLiteral("Security"), QStringLiteral("none"));
    // A value we do not know must not quietly mean "no encryption":
    // STARTTLS fails visibly on a server that cannot do it.
    options.security
        = CSMTPOptions::ParseSecurity(security.toStdString()).value_or(CSMTPOptions::Security::StartTls);
    // An empty user means no AUTH, per CSMTPOptions.
    options.user = profile.GetProfileString(Section, QStringLiteral("SMTPUser")).toStdString();
    options.caFile = profile.GetProfileString(Section, QStringLiteral("CAFile")).toStdString();
    options.greetingTimeout = Seconds(profile, "TimeoutGreeting", options.greetingTimeout);
    options.commandTimeout = Seconds(profile, "TimeoutCommand", options.commandTimeout);
    options.dataStartTimeout = Seconds(profile, "TimeoutDataStart", options.dataStartTimeout);
    options.dataBlockTimeout = Seconds(profile, "TimeoutDataBlock", options.dataBlockTimeout);
    options.dataEndTimeout = Seconds(profile, "TimeoutDataEnd", options.dataEndTimeout);
    return options;
}
