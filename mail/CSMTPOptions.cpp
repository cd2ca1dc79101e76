// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CSMTPOptions.h"

#include <cctype>

// Lowercases byte by byte before matching, so "StartTLS" gives StartTls, while "ssl" or "" gives
// nothing. Casting to unsigned char keeps std::tolower defined for bytes above 127.
std::optional<CSMTPOptions::Security> CSMTPOptions::ParseSecurity(std::string_view text)
{
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "none")
        return Security::None;
    if (lower == "starttls")
        return Security::StartTls;
    if (lower == "tls")
        return Security::Tls;
    return std::nullopt;
}

// The inverse of ParseSecurity. None, and any value outside the three enumerators, falls through
// to "none".
const char* CSMTPOptions::SecurityName(Security security)
{
    switch (security) {
    case Security::StartTls:
        return "starttls";
    case Security::Tls:
        return "tls";
    case Security::None:
        break;
    }
    return "none";
}
