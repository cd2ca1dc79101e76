// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stored mail as Python's email package (policy.default) reads it, via
// tests/mail/parse_message.py: the peer's view that the tests compare
// with what was sent.

#include <string>
#include <vector>

struct ParsedMessage {
    bool ok = false;                    // the parser ran
    std::vector<std::string> headers;   // "Name: decoded value", in order
    std::string fromName;               // the full name after the sender's address
    std::string body;                   // text part, transfer encoding undone
    std::string charset;
    std::string attachment;             // strictly Base64-decoded bytes
    std::string attachmentName;
    std::string attachmentType;
    std::string base64Lines;            // lengths of the encoded lines, "60 60 4"
    std::string problems;               // empty when the message is sound

    static ParsedMessage Parse(const std::string& path);
    // The decoded value of the first header of that name, "" when absent.
    std::string Header(const std::string& name) const;
    std::vector<std::string> HeaderNames() const;
};
