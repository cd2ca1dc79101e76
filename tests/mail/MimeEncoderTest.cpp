// SPDX-License-Identifier: GPL-3.0-or-later
// The text encodings of a mail message.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "mail/CMimeEncoder.h"
#include "mail/CSMTPDataStream.h"

namespace {

// Name labels failures through SCOPED_TRACE; input is a std::string so rows can hold zero bytes
// that a bare C string literal would cut short.
struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

// Every line of text, CRLF-separated, no longer than limit.
bool LinesFit(const std::string& text, std::size_t limit)
{
    // Walks the CRLF-separated segments; a trailing CRLF yields one last empty segment, after
    // which start becomes size + 2 and the loop ends. Example: "ab\r\ncd" with limit 2 checks "ab"
    // and "cd" and passes, limit 1 fails on "ab".
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start > limit)
            return false;
        start = end + 2;
    }
    return true;
}

} // namespace

// The two zero bytes give 16 bits: three characters carry them and one "=" pads the group to four.
TEST(MimeEncoder, Base64MatchesTheStandardVectors)
{
    // RFC 4648 section 10, plus bytes that use the last two alphabet entries.
    const TextCase cases[] = {
        { "empty", "", "" },
        { "one byte", "f", "Zg==" },
        { "two bytes", "fo", "Zm8=" },
        { "three bytes", "foo", "Zm9v" },
        { "six bytes", "foobar", "Zm9vYmFy" },
        { "high bits", std::string("\xfb\xff\xbf", 3), "+/+/" },
        { "zero bytes", std::string("\0\0", 2), "AAA=" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMimeEncoder::Base64(c.input), c.expected);
    }
}

TEST(MimeEncoder, QuotedPrintableEncodesWhatMustBeEncoded)
{
    // Blanks are expected to be encoded only before CRLF or at the end of the text; an LF outside
    // CRLF counts as a plain byte and is encoded.
    const TextCase cases[] = {
        { "plain ASCII stays", "Hello, world.\r\nSecond line", "Hello, world.\r\nSecond line" },
        { "Latin-1 byte", "caf\xe9", "caf=E9" },
        { "UTF-8 bytes", "caf\xc3\xa9", "caf=C3=A9" },
        { "equals sign", "a=b", "a=3Db" },
        { "space before line break", "a \r\nb", "a=20\r\nb" },
        { "tab at the end", "a\t", "a=09" },
        { "inner blanks stay", "a b\tc", "a b\tc" },
        { "lone LF is a byte", "a\nb", "a=0Ab" },
        { "control byte", std::string("a\0b", 3), "a=00b" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMimeEncoder::QuotedPrintable(c.input), c.expected);
    }
}

TEST(MimeEncoder, QuotedPrintableKeepsLinesShortWithSoftBreaks)
{
    // 200 x "\xe9" (600 encoded characters) and 200 x "a": no encoded
    // triple may be split by a soft break, and no line may exceed 76.
    const std::string text = std::string(200, '\xe9') + "\r\n" + std::string(200, 'a');
    // Each 0xE9 byte becomes the three characters "=E9", so the first line is 600 characters and
    // must be cut into soft-broken lines of at most 76.
    const std::string encoded = CMimeEncoder::QuotedPrintable(text);
    EXPECT_TRUE(LinesFit(encoded, 76)) << encoded;
    std::string joined;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // Soft breaks "=\r\n" are dropped (i += 2 plus the loop's ++i skips all three), so joined
        // should equal 200 "=E9" followed by the untouched second line.
        if (encoded.compare(i, 3, "=\r\n") == 0) {
            i += 2;
            continue;
        }
        joined += encoded[i];
    }
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "=E9";
    expected += "\r\n" + std::string(200, 'a');
    EXPECT_EQ(joined, expected);
}

TEST(MimeEncoder, HeaderTextLeavesAsciiAndEncodesEverythingElse)
{
    // Latin-1 input is expected to give the same encoded word as its UTF-8 form; CR and LF each
    // become a space, so no new header line such as Bcc can start.
    const TextCase cases[] = {
        { "ASCII unchanged", "Message from Vultora", "Message from Vultora" },
        { "UTF-8 word", "Gr\xc3\xbc\xc3\x9f" "e", "=?UTF-8?B?R3LDvMOfZQ==?=" },
        // Not valid UTF-8: taken as ISO-8859-1 and converted.
        { "Latin-1 word", "Gr\xfc\xdf" "e", "=?UTF-8?B?R3LDvMOfZQ==?=" },
        { "line break cannot end the header", "a\r\nBcc: x@y", "a  Bcc: x@y" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMimeEncoder::HeaderText(c.input), c.expected);
    }
}

TEST(MimeEncoder, LongHeaderTextSplitsBetweenCharacters)
{
    // 40 three-byte characters: 120 bytes, more than two encoded words hold.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "\xe2\x82\xac";  // the euro sign
    // The frame "=?UTF-8?B?" plus "?=" takes 12 characters, so a 75-character word leaves 63 for
    // Base64, at most 60 usable: 45 bytes or 15 euro signs. 120 bytes therefore need at least
    // three words.
    const std::string encoded = CMimeEncoder::HeaderText(text);
    std::size_t words = 0;
    std::size_t start = 0;
    for (;;) {
        // Words are joined by CRLF plus a space; start = end + 3 skips all three.
        const std::size_t end = encoded.find("\r\n ", start);
        const std::string word = encoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
        SCOPED_TRACE(word);
        ++words;
        EXPECT_LE(word.size(), 75u);
        ASSERT_EQ(word.compare(0, 10, "=?UTF-8?B?"), 0);
        // Each word decodes to whole characters: a multiple of 3 bytes.
        const std::size_t base64 = word.size() - 12;
        // Padding is read from the two characters before "?=": "==" means two, a lone "=" one.
        // Example: 60 Base64 characters without padding decode to 45 bytes, a multiple of 3.
        const std::size_t padding = word.compare(word.size() - 4, 2, "==") == 0 ? 2 : word[word.size() - 3] == '=' ? 1 : 0;
        EXPECT_EQ((base64 / 4 * 3 - padding) % 3, 0u);
        if (end == std::string::npos)
            break;
        start = end + 3;
    }
    EXPECT_GE(words, 3u);
}

TEST(MimeEncoder, DateTextFormatsLocalTimeAndOffset)
{
    // Every field, weekday included, is set by hand; tm_year 99 prints as "99" and the zero-based
    // tm_mon 2 as Mar.
    std::tm t {};
    t.tm_year = 99;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_wday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(CMimeEncoder::DateText(t, 3600), "Wed, 3 Mar 99 09:05:07 +0100");
    EXPECT_EQ(CMimeEncoder::DateText(t, 0), "Wed, 3 Mar 99 09:05:07 +0000");
    // West of UTC, with half hours: the sign covers the minutes too.
    EXPECT_EQ(CMimeEncoder::DateText(t, -(3 * 3600 + 1800)), "Wed, 3 Mar 99 09:05:07 -0330");
    // Half an hour west still carries its minus sign although the hours are zero.
    EXPECT_EQ(CMimeEncoder::DateText(t, -1800), "Wed, 3 Mar 99 09:05:07 -0030");
    t.tm_year = 126;
    t.tm_mday = 13;
    t.tm_wday = 5;
    EXPECT_EQ(CMimeEncoder::DateText(t, 19800), "Fri, 13 Mar 26 09:05:07 +0530");
}

TEST(MimeEncoder, DateTextUsesTheOffsetInForceThatDay)
{
    // Central European time without relying on the zone database.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    // 2024-01-15 12:00:00 UTC and 2024-07-15 12:00:00 UTC.
    const std::string winter = CMimeEncoder::DateText(std::time_t { 1705320000 });
    const std::string summer = CMimeEncoder::DateText(std::time_t { 1721044800 });
    // TZ is restored before any expectation so later tests run in the zone they started with.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(winter, "Mon, 15 Jan 24 13:00:00 +0100");
    EXPECT_EQ(summer, "Mon, 15 Jul 24 14:00:00 +0200");
}

TEST(MimeEncoder, LineBreaksBecomeCrLf)
{
    // In the mixed row CRLF stays one break while each lone LF and lone CR becomes its own CRLF,
    // so "\r\r\n" gives two breaks.
    const TextCase cases[] = {
        { "LF", "a\nb\n", "a\r\nb\r\n" },
        { "CRLF stays", "a\r\nb", "a\r\nb" },
        { "lone CR", "a\rb", "a\r\nb" },
        { "mixed", "a\r\n\nb\r\r\n", "a\r\n\r\nb\r\n\r\n" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CMimeEncoder::CanonicalLineBreaks(c.input), c.expected);
    }
}

TEST(MimeEncoder, LeadingDotsAreDoubled)
{
    // Only a dot at the very start of the data or right after CRLF is doubled.
    const TextCase cases[] = {
        { "lone dot line", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n" },
        { "dot first in the data", ".x", "..x" },
        { "dot inside a line stays", "a.b\r\n", "a.b\r\n" },
        { "two dots", "\r\n..\r\n", "\r\n...\r\n" },
        { "after a bare LF not a line start", "a\n.b", "a\n.b" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CSMTPDataStream::DotStuffed(c.input), c.expected);
    }
}

TEST(MimeEncoder, Utf8Validation)
{
    EXPECT_TRUE(CMimeEncoder::IsValidUtf8("plain"));
    EXPECT_TRUE(CMimeEncoder::IsValidUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_FALSE(CMimeEncoder::IsValidUtf8("\xe9"));              // Latin-1
    EXPECT_FALSE(CMimeEncoder::IsValidUtf8("\xc0\xaf"));          // overlong "/"
    EXPECT_FALSE(CMimeEncoder::IsValidUtf8("\xed\xa0\x80"));      // surrogate
    EXPECT_FALSE(CMimeEncoder::IsValidUtf8("\xe2\x82"));          // cut short
}
