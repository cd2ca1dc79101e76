// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mail password's home: the desktop's secret service (libsecret),
// never the profile. When no secret service runs, the password lives only
// in this process (asked for at sending, kept for the session) and the
// caller tells the user why.

#include <string>

class CSecretStore {
public:
    enum class Status {
        Ok,        // stored, or found
        NotFound,  // the service runs but holds no password for the account
        NoService, // no secret service answered; the session keeps it
    };

    // account: the server and user the password belongs to.
    static Status Store(const std::string& account, const std::string& password);
    static Status Lookup(const std::string& account, std::string& password);
    static void Clear(const std::string& account);
    // The reason the service last failed, for the message and the log.
    static std::string LastError();
    // The account key of a server and user.
    static std::string Account(const std::string& server, const std::string& user);
};
