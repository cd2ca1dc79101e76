// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sender's account in the "E-Mail" section of the profile: full name,
// address, server, port and the connection security and user of the mail
// client. The password is never written to the profile: it goes to the
// secret service (CSecretStore). A password an older version left in the
// profile ("Password", each byte XOR'd with one key byte) is read once,
// moved to the secret service and removed from the file.

#include <QString>

#include "mail/CSMTPOptions.h"

class CProfile;

class CMailAccount {
public:
    static constexpr unsigned char kOldPasswordKey = 0xA7;

    QString fullName;   // "FullName"
    QString address;    // "E-Mail Address"
    QString server;     // "SMTPServer"
    int port = 25;      // "Port": 25 when absent or 0
    CSMTPOptions::Security security = CSMTPOptions::Security::None;  // "Security"
    QString user;       // "SMTPUser"

    static CMailAccount Load(const CProfile& profile);
    bool Store(CProfile& profile) const;
    // Something the sender needs is missing: the settings must be asked for.
    bool Incomplete() const;
    // The full name of the log-on account (the GECOS name, else the user
    // name) for a first start.
    static QString AccountFullName();
    // A port as typed: 1 to 65535, else 0.
    static int ParsePort(const QString& text);

    std::string SecretAccount() const;
    // Moves an old scrambled "Password" out of the profile into the secret
    // store. True when there was one.
    bool MigrateOldPassword(CProfile& profile) const;
    // The old scrambling, for reading what older versions wrote.
    static QByteArray Unscramble(const QByteArray& stored);
};
