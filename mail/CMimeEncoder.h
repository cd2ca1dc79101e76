// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text encodings a mail message needs: Base64 for attachments,
// quoted-printable for 8-bit body text, RFC 2047 encoded words for 8-bit
// header text, the Date header text and line-break canonicalisation.

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

class CMimeEncoder {
public:
    // Bytes of data in one full Base64 line (60 characters).
    static constexpr std::size_t Base64LineBytes = 45;

    // Standard-alphabet Base64 with "=" padding, no line breaks.
    static std::string Base64(std::span<const std::uint8_t> data);
    static std::string Base64(std::string_view data);

    // Quoted-printable (RFC 2045) of text whose line breaks are CRLF: CRLF
    // stays a hard line break, lines are kept to 76 characters with soft
    // breaks, bytes outside printable ASCII, "=" and whitespace before a
    // line break are encoded. A lone CR or LF is encoded as a byte.
    static std::string QuotedPrintable(std::string_view text);

    // Text for an unstructured header field or a comment: pure ASCII stays
    // as it is; otherwise UTF-8 Base64 encoded words joined by folding
    // whitespace. Text that is not valid UTF-8 is taken as ISO-8859-1.
    // Line breaks become spaces, so the text can never end the header.
    static std::string HeaderText(std::string_view text);

    // "Wed, 3 Mar 99 09:05:07 +0100" for local broken-down time and the
    // offset east of UTC (in seconds) in force at that moment.
    static std::string DateText(const std::tm& local, long offsetEastSeconds);
    // The same for a moment, in the local zone (daylight saving included).
    static std::string DateText(std::time_t when);

    // Every lone LF or CR becomes CRLF; existing CRLF pairs stay.
    static std::string CanonicalLineBreaks(std::string_view text);

    static bool IsAscii(std::string_view text);
    static bool IsValidUtf8(std::string_view text);
};
