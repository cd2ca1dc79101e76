// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the send-mail dialog says about a result of CSMTP::Send: the text
// key of its error box, empty for a sent mail.

#include <string>

class CSendOutcome {
public:
    static std::string ErrorKey(int result);
    // The cc field as typed: ";" separates like ",", spaces are dropped.
    static std::string NormaliseCc(const std::string& text);
};
