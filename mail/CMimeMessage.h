// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One mail message in its wire form, built apart from the dialogue that
// sends it: the header block, the text part, and for an attachment its
// part head, its Base64 lines and the closing boundary. Plain text when
// there is no attachment (quoted-printable with a charset label when the
// text is not ASCII), MIME multipart with one attachment otherwise. Line
// breaks are CRLF throughout; dot-stuffing is the data stream's job.

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "mail/MailAttachment.h"

class CMimeMessage {
public:
    static constexpr const char* Boundary = "Message-Boundary-2301";

    struct Address {
        std::string address;
        std::string fullName;
    };

    // attachment: null for none; its data must outlive the message.
    CMimeMessage(Address sender, std::string to, std::vector<std::string> cc, std::string subject,
                 std::string_view body, const MailAttachment* attachment);

    // Date, From, To, one Cc per address, the MIME labels, Subject and the
    // empty line that ends the header block.
    std::string Headers(std::time_t date) const;
    // The text, as the whole body or as the first part of a multipart body.
    std::string TextPart() const;

    bool HasAttachment() const { return m_attachment != nullptr; }
    // The attachment's boundary and part head.
    std::string AttachmentHead() const;
    std::size_t AttachmentSize() const { return m_attachment ? m_attachment->data.size() : 0; }
    // Lines of Base64 (CRLF each): full lines carry Base64LineBytes bytes.
    std::size_t AttachmentLineCount() const;
    std::string AttachmentLine(std::size_t line) const;
    // The closing boundary of the multipart body.
    std::string Closing() const;

private:
    Address m_sender;
    std::string m_to;
    std::vector<std::string> m_cc;
    std::string m_subject;
    std::string m_text;  // CRLF line breaks
    bool m_ascii;
    const char* m_charset;
    const MailAttachment* m_attachment;
};
