// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CSendOutcome.h"

#include "mail/CSMTP.h"

std::string CSendOutcome::ErrorKey(int result)
{
    // Only the four connection failures get keys of their own. Every other nonzero result,
    // including failures after the connection is up, shares the generic key.
    switch (result) {
    case CSMTP::ResultSent: return {};
    case CSMTP::ResultUnknownHost: return "IDS_SEND_AGAIN_HOST";
    case CSMTP::ResultBadPort: return "IDS_SEND_AGAIN_PORT";
    case CSMTP::ResultNoSocket: return "IDS_SEND_AGAIN_SOCKET";
    case CSMTP::ResultConnectFailed: return "IDS_SEND_AGAIN_CONNECT";
    default: return "IDS_SEND_AGAIN";
    }
}

// Drops spaces and tabs anywhere and turns ";" into ",", so "a@x; b@y" becomes "a@x,b@y".
std::string CSendOutcome::NormaliseCc(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        out += c == ';' ? ',' : c;
    }
    return out;
}
