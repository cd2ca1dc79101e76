// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CMimeMessage.h"

#include <algorithm>
#include <utility>

#include "mail/CMimeEncoder.h"

namespace {

// A value for a quoted header parameter: control characters dropped, the
// characters that would end the quotes replaced, 8-bit text encoded.
std::string QuotedParameter(std::string_view text)
{
    // Control characters are dropped and the quote and backslash characters replaced, so the value
    // cannot end the quoted parameter or the header line.
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            continue;
        out += c == '"' ? '\'' : c == '\\' ? '_' : c;
    }
    return CMimeEncoder::HeaderText(out);
}

// The content type is written unquoted into a header, so CR, LF and other controls are removed
// rather than encoded.
std::string WithoutControlCharacters(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    return out;
}

} // namespace

// m_ascii and m_charset are computed from m_text, which works only because m_text is declared
// before them. Reordering these members would read m_text before it is set.
CMimeMessage::CMimeMessage(Address sender, std::string to, std::vector<std::string> cc, std::string subject,
                           std::string_view body, const MailAttachment* attachment)
    : m_sender(std::move(sender))
    , m_to(std::move(to))
    , m_cc(std::move(cc))
    , m_subject(std::move(subject))
    , m_text(CMimeEncoder::CanonicalLineBreaks(body))
    , m_ascii(CMimeEncoder::IsAscii(m_text))
    // Text from the program is UTF-8; bytes that are not must be Latin-1.
    , m_charset(CMimeEncoder::IsValidUtf8(m_text) ? "utf-8" : "iso-8859-1")
    , m_attachment(attachment)
{
}

std::string CMimeMessage::Headers(std::time_t date) const
{
    std::string headers;
    headers += "Date: " + CMimeEncoder::DateText(date) + "\r\n";
    // The full name goes into a comment after the address, encoded when it is not ASCII. The
    // address and the To and Cc values are written as given.
    headers += "From: " + m_sender.address + " (" + CMimeEncoder::HeaderText(m_sender.fullName) + ")\r\n";
    headers += "To: " + m_to + "\r\n";
    for (const std::string& address : m_cc)
        headers += "Cc: " + address + "\r\n";
    // With an attachment, the charset and encoding labels move from the header into the text
    // part's own head.
    if (m_attachment) {
        headers += "MIME-Version: 1.0\r\n";
        headers += std::string("Content-type: Multipart/Mixed; boundary=") + Boundary + "\r\n";
    } else if (!m_ascii) {
        // 8-bit text without a label would reach the reader garbled.
        headers += "MIME-Version: 1.0\r\n";
        headers += std::string("Content-type: text/plain; charset=\"") + m_charset + "\"\r\n";
        headers += "Content-transfer-encoding: quoted-printable\r\n";
    }
    headers += "Subject: " + CMimeEncoder::HeaderText(m_subject) + "\r\n";
    // The empty line ends the header block; whatever follows is the body.
    headers += "\r\n";
    return headers;
}

std::string CMimeMessage::TextPart() const
{
    // Without an attachment the text itself is the body: unchanged when ASCII, quoted-printable
    // otherwise, matching the labels Headers chose.
    if (!m_attachment)
        return (m_ascii ? m_text : CMimeEncoder::QuotedPrintable(m_text)) + "\r\n";
    // In multipart form the text is the first part, opened by the boundary line.
    std::string part = std::string("--") + Boundary + "\r\n";
    if (m_ascii) {
        part += "Content-type: text/plain; charset=\"us-ascii\"\r\n";
        part += "Content-transfer-encoding: 7bit\r\n";
    } else {
        part += std::string("Content-type: text/plain; charset=\"") + m_charset + "\"\r\n";
        part += "Content-transfer-encoding: quoted-printable\r\n";
    }
    part += "Content-description: Mail message body\r\n";
    part += "\r\n";
    part += m_ascii ? m_text : CMimeEncoder::QuotedPrintable(m_text);
    part += "\r\n";
    return part;
}

std::string CMimeMessage::AttachmentHead() const
{
    if (!m_attachment)
        return {};
    const std::string fileName = QuotedParameter(m_attachment->fileName);
    // The leading CRLF puts the boundary on a line of its own after the text part's last line.
    std::string head = std::string("\r\n--") + Boundary + "\r\n";
    head += "Content-type: " + WithoutControlCharacters(m_attachment->contentType) + "; name=\"" + fileName + "\"\r\n";
    head += "Content-transfer-encoding: BASE64\r\n";
    head += "Content-Disposition: attachment; filename=\"" + fileName + "\"\r\n";
    head += "\r\n";
    return head;
}

std::size_t CMimeMessage::AttachmentLineCount() const
{
    if (!m_attachment)
        return 0;
    const std::size_t n = m_attachment->data.size();
    // The count is rounded up: 100 bytes give (100 + 44) / 45 = 3 lines, carrying 45, 45 and 10
    // bytes.
    return (n + CMimeEncoder::Base64LineBytes - 1) / CMimeEncoder::Base64LineBytes;
}

std::string CMimeMessage::AttachmentLine(std::size_t line) const
{
    const std::size_t offset = line * CMimeEncoder::Base64LineBytes;
    // A line past the end, or any line when there is no attachment, gives an empty string.
    if (!m_attachment || offset >= m_attachment->data.size())
        return {};
    const std::size_t n = std::min(CMimeEncoder::Base64LineBytes, m_attachment->data.size() - offset);
    return CMimeEncoder::Base64(m_attachment->data.subspan(offset, n)) + "\r\n";
}

std::string CMimeMessage::Closing() const
{
    // The two trailing dashes mark the end of the multipart body; without an attachment there is
    // nothing to close.
    return m_attachment ? std::string("\r\n--") + Boundary + "--\r\n" : std::string();
}
