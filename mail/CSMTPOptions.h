// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connection security, credentials and time limits of the mail client.
// The defaults give the plain dialogue on port 25 with the time limits
// RFC 5321 (4.5.3.2) recommends.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct CSMTPOptions {
    enum class Security {
        None,      // plain TCP, the classic "helo" dialogue
        StartTls,  // plain TCP upgraded with STARTTLS (usually port 587)
        Tls,       // TLS from the first byte (usually port 465)
    };

    Security security = Security::None;
    // With a user name the client authenticates (AUTH PLAIN or LOGIN) after
    // TLS is up; credentials are never sent over a plain connection.
    std::string user;
    std::string password;
    // Extra trusted certificates (PEM) besides the system store; empty for
    // none.
    std::string caFile;

    // Time limits, each for one wait on the server.
    std::chrono::milliseconds greetingTimeout { std::chrono::minutes(5) };   // connect and the 220 greeting
    std::chrono::milliseconds commandTimeout { std::chrono::minutes(5) };    // helo, mail, rcpt, auth, ...
    std::chrono::milliseconds dataStartTimeout { std::chrono::minutes(2) };  // the 354 answer to "data"
    std::chrono::milliseconds dataBlockTimeout { std::chrono::minutes(3) };  // each block of message data sent
    std::chrono::milliseconds dataEndTimeout { std::chrono::minutes(10) };   // the answer to the final "."

    // "none", "starttls", "tls" (any case); nothing for another text.
    static std::optional<Security> ParseSecurity(std::string_view text);
    static const char* SecurityName(Security security);
};
