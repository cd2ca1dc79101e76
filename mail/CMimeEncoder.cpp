// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CMimeEncoder.h"

#include <algorithm>
#include <cstdio>

namespace {

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char HexDigits[] = "0123456789ABCDEF";

// An encoded word may be 75 characters long; 42 bytes of text (56 Base64
// characters plus the 12 of "=?UTF-8?B?" and "?=") keep a folded header
// line within 78 characters even after "Subject: ".
constexpr std::size_t EncodedWordBytes = 42;
// Quoted-printable lines are at most 76 characters, the soft-break "="
// included.
constexpr std::size_t QpLineLength = 76;

// Each byte becomes "=" and two uppercase hex digits, so "=" (0x3D) becomes "=3D".
void AppendQpByte(std::string& out, unsigned char c)
{
    out += '=';
    out += HexDigits[c >> 4];
    out += HexDigits[c & 0x0F];
}

// Each byte is read as a Latin-1 code point. Bytes of 0x80 and above need two UTF-8 bytes: 0xE9
// becomes 0xC3 0xA9. That is why the output reserves twice the input size.
std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string CMimeEncoder::Base64(std::span<const std::uint8_t> data)
{
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form a 24-bit group that is cut into four 6-bit alphabet indices.
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += Base64Alphabet[(v >> 18) & 0x3F];
        out += Base64Alphabet[(v >> 12) & 0x3F];
        out += Base64Alphabet[(v >> 6) & 0x3F];
        out += Base64Alphabet[v & 0x3F];
    }
    // One or two bytes may be left over. Two bytes give three characters and "=", one byte gives
    // two characters and "==": "Ma" → "TWE=", "M" → "TQ==".
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        std::uint32_t v = data[i] << 16;
        if (rest == 2)
            v |= data[i + 1] << 8;
        out += Base64Alphabet[(v >> 18) & 0x3F];
        out += Base64Alphabet[(v >> 12) & 0x3F];
        out += rest == 2 ? Base64Alphabet[(v >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::string CMimeEncoder::Base64(std::string_view data)
{
    return Base64(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

std::string CMimeEncoder::QuotedPrintable(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t lineLength = 0;
    // Tokens are at most three characters, so the check before each one means an "=XX" escape is
    // never split by a soft break.
    auto append = [&](std::string_view token) {
        // Leave room for the "=" of a soft line break.
        if (lineLength + token.size() > QpLineLength - 1) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += token;
        lineLength += token.size();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A CRLF pair is copied as a hard break and resets the line length. A CR without a
        // following LF falls through and becomes "=0D".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            lineLength = 0;
            ++i;
            continue;
        }
        // Whitespace is literal only when something other than a line end follows it. A space
        // before CRLF or at the end of the text becomes "=20", so a transport that trims trailing
        // blanks cannot lose it.
        const bool endOfLine = i + 1 == text.size()
            || (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n');
        std::string token;
        if ((c == ' ' || c == '\t') && !endOfLine)
            token = static_cast<char>(c);
        else if (c > 32 && c < 127 && c != '=')
            token = static_cast<char>(c);
        else
            AppendQpByte(token, c);
        append(token);
    }
    return out;
}

std::string CMimeEncoder::HeaderText(std::string_view text)
{
    // CR and LF are flattened before anything else, so the result never carries a raw line break
    // into the header.
    std::string flat(text);
    for (char& c : flat) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    if (IsAscii(flat))
        return flat;
    // Valid UTF-8 is used as it is; anything else is converted from Latin-1, so each encoded word
    // can be labelled UTF-8.
    const std::string utf8 = IsValidUtf8(flat) ? flat : Latin1ToUtf8(flat);
    std::string out;
    std::size_t start = 0;
    while (start < utf8.size()) {
        // Each word takes at most EncodedWordBytes bytes of UTF-8. If the cut lands on a
        // continuation byte (10xxxxxx), it moves back to that character's lead byte. The end >
        // start + 1 guard means each word takes at least one byte, so the loop always advances.
        std::size_t end = std::min(utf8.size(), start + EncodedWordBytes);
        // Never split a character: back up to the start of one.
        while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        // Words after the first go on a folded line, CRLF plus a space, so each header line stays
        // short.
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?";
        out += Base64(std::string_view(utf8).substr(start, end - start));
        out += "?=";
        start = end;
    }
    return out;
}

std::string CMimeEncoder::DateText(const std::tm& local, long offsetEastSeconds)
{
    static const char* const Days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const Months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Out-of-range weekday or month fields fall back to "Sun" or "Jan" instead of indexing past
    // the tables.
    const char* day = local.tm_wday >= 0 && local.tm_wday < 7 ? Days[local.tm_wday] : "Sun";
    const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? Months[local.tm_mon] : "Jan";
    // The sign belongs to the whole offset, so that half-hour zones west
    // of UTC (-0030, -0330) keep it.
    const char sign = offsetEastSeconds < 0 ? '-' : '+';
    // With the sign taken first, the magnitude is split into hours and minutes: −1800 s gives
    // "-0030", +19800 s gives "+0530".
    const long offsetMinutes = (offsetEastSeconds < 0 ? -offsetEastSeconds : offsetEastSeconds) / 60;
    // The year keeps two digits and stays non-negative even for a negative full year: 1999 gives
    // "99", 2024 gives "24".
    const int year = ((local.tm_year + 1900) % 100 + 100) % 100;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %02d %02d:%02d:%02d %c%02ld%02ld", day, local.tm_mday, month,
                  year, local.tm_hour, local.tm_min, local.tm_sec, sign, offsetMinutes / 60 % 100,
                  offsetMinutes % 60);
    return text;
}

std::string CMimeEncoder::DateText(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    // tm_gmtoff is the offset in force at that moment, daylight saving
    // time included.
    return DateText(local, local.tm_gmtoff);
}

std::string CMimeEncoder::CanonicalLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR always becomes CRLF and swallows a following LF, so "a\rb\n\r\n" becomes
        // "a\r\nb\r\n\r\n" with no doubled breaks.
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool CMimeEncoder::IsAscii(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

bool CMimeEncoder::IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by sequence length, this holds the smallest code point that needs that length.
        // Overlong forms such as C0 80, which decodes to 0, fail, as do surrogates and values
        // above 0x10FFFF.
        static const std::uint32_t Smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
