// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One attachment handed to the mail client. The data stays owned by the
// caller and must outlive the send.

#include <cstdint>
#include <span>
#include <string>

struct MailAttachment {
    std::span<const std::uint8_t> data;
    std::string fileName;     // as shown to the recipient, without a path
    std::string contentType;  // "application/octet-stream", "model/vrml", ...
};
