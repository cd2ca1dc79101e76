// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/qt/CMailAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <QVariant>

#include "mail/qt/CSecretStore.h"
#include "platform/CProfile.h"

// The same section name CSMTPProfile reads, so both see one set of keys.
static const QString kSection = QStringLiteral("E-Mail");

// A missing key reads as empty text. A missing "Security" reads as "none", but an unknown text
// becomes StartTls.
CMailAccount CMailAccount::Load(const CProfile& profile)
{
    CMailAccount a;
    a.fullName = profile.GetProfileString(kSection, QStringLiteral("FullName"));
    a.address = profile.GetProfileString(kSection, QStringLiteral("E-Mail Address"));
    a.server = profile.GetProfileString(kSection, QStringLiteral("SMTPServer"));
    // A missing port reads as 25 and an explicit 0 is also taken as 25. A value outside 1 to
    // 65535, such as -1 or 70000, becomes 0, which Incomplete reports.
    a.port = profile.GetProfileInt(kSection, QStringLiteral("Port"), 25);
    if (a.port == 0)
        a.port = 25;
    if (a.port < 0 || a.port > 65535)
        a.port = 0;
    a.security = CSMTPOptions::ParseSecurity(
                     profile.GetProfileString(kSection, QStringLiteral("Security"), QStringLiteral("none")).toStdString())
                     .value_or(CSMTPOptions::Security::StartTls);
    a.user = profile.GetProfileString(kSection, QStringLiteral("SMTPUser"));
    return a;
}

// Uses &= rather than &&, so every key is written even after one write fails. Sync runs only when
// all writes succeeded.
bool CMailAccount::Store(CProfile& profile) const
{
    bool ok = profile.WriteProfileString(kSection, QStringLiteral("FullName"), fullName);
    ok &= profile.WriteProfileString(kSection, QStringLiteral("E-Mail Address"), address);
    ok &= profile.WriteProfileString(kSection, QStringLiteral("SMTPServer"), server);
    ok &= profile.WriteProfileInt(kSection, QStringLiteral("Port"), port);
    ok &= profile.WriteProfileString(kSection, QStringLiteral("Security"),
                                     QString::fromLatin1(CSMTPOptions::SecurityName(security)));
    ok &= profile.WriteProfileString(kSection, QStringLiteral("SMTPUser"), user);
    return ok && profile.Sync();
}

bool CMailAccount::Incomplete() const
{
    // port <= 0 catches the 0 that Load and ParsePort give for an unusable port.
    return fullName.isEmpty() || address.isEmpty() || server.isEmpty() || port <= 0;
}

// Takes the first comma-separated GECOS field, trimmed, so "Full Name,Office,Phone" gives "Full
// Name". An empty field falls back to the log-on name, and a missing passwd entry falls back to
// $USER.
QString CMailAccount::AccountFullName()
{
    if (const passwd* pw = getpwuid(getuid())) {
        QString gecos = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "").section(QLatin1Char(','), 0, 0);
        if (!gecos.trimmed().isEmpty())
            return gecos.trimmed();
        if (pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
    }
    return qEnvironmentVariable("USER");
}

int CMailAccount::ParsePort(const QString& text)
{
    bool ok = false;
    // Trims first, so " 587 " gives 587. Text that is not a decimal number, 0 or 70000 gives 0.
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port > 0 && port <= 65535 ? port : 0;
}

std::string CMailAccount::SecretAccount() const
{
    // Must match the key the password was stored under, so changing the server or user makes a
    // stored password unreachable.
    return CSecretStore::Account(server.toStdString(), user.toStdString());
}

QByteArray CMailAccount::Unscramble(const QByteArray& stored)
{
    QByteArray plain;
    for (char c : stored) {
        // Each stored byte XOR'd with the key gives one plain byte. A byte that yields 0 ends the
        // password, and everything after it is ignored.
        const char p = char(static_cast<unsigned char>(c) ^ kOldPasswordKey);
        if (p == 0)
            break;
        plain += p;
    }
    return plain;
}

bool CMailAccount::MigrateOldPassword(CProfile& profile) const
{
    if (!profile.Contains(kSection, QStringLiteral("Password")))
        return false;
    const QByteArray stored = profile.GetProfileString(kSection, QStringLiteral("Password")).toLatin1();
    // Values of 1024 bytes or more are not migrated but are still removed below.
    if (stored.size() < 1024) {
        const QByteArray plain = Unscramble(stored);
        if (!plain.isEmpty())
            CSecretStore::Store(SecretAccount(), plain.toStdString());
    }
    // Removed even when nothing was migrated, so the old value is read at most once.
    profile.RemoveValue(kSection, QStringLiteral("Password"));
    profile.Sync();
    // True whenever the key existed, whether or not Store or Sync succeeded.
    return true;
}
