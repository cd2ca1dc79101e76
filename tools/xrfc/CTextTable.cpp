// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/xrfc/CTextTable.h"

namespace {

bool IsKeyChar(char c)
{
    // These characters form a bare key. Any other character ends the key, and it must then be a
    // blank.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& s)
{
    // Each lead byte sets how many continuation bytes follow and the smallest code they may
    // encode. For example, C0 AF decodes to 0x2F, which is below 0x80, so it is rejected as
    // overlong; ED A0 80 decodes to 0xD800, a surrogate. Lead bytes F5 to F7 pass the mask but
    // always exceed 0x10FFFF.
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = s[i];
        int more = 0;
        unsigned min = 0, code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // This rejects a multi-byte sequence cut off by the end of the string.
        if (i + more >= s.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = s[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

} // namespace

bool CTextTable::Parse(const std::string& bytes, const std::string& source, std::string& error)
{
    m_rows.clear();
    size_t start = 0;
    int number = 0;
    // A byte-order mark at the start is allowed and dropped.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // Lines are split on '\n', and a final newline ends the loop rather than producing an extra
    // empty line. Every line, whether comment or blank, advances number so that messages match the
    // file's line numbering.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string where = source + ":" + std::to_string(number) + ": ";
        // Trailing blanks, including the '\r' of CRLF files, are cut first, so they never reach a
        // key or a text.
        while (!line.empty() && IsBlank(line.back()))
            line.pop_back();
        size_t i = 0;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#')
            continue;
        // An indented line is an error rather than a continuation.
        if (i != 0) {
            error = where + "a line starts with its key, not with a blank";
            return false;
        }
        Row row;
        row.number = number;
        if (line[0] == '"') {
            const size_t close = line.find('"', 1);
            // close == 1 means "", an empty quoted key, which is refused like a missing closing
            // quote.
            if (close == std::string::npos || close == 1) {
                error = where + "a quoted key needs its closing quote";
                return false;
            }
            row.key = line.substr(1, close - 1);
            i = close + 1;
        } else {
            while (i < line.size() && IsKeyChar(line[i]))
                ++i;
            row.key = line.substr(0, i);
        }
        // A blank must follow the key, so "KEY:text" and "\"a\"b" fail here. A key that runs to
        // the end of the line passes this check and fails just below as having no text.
        if (row.key.empty() || (i < line.size() && !IsBlank(line[i]))) {
            error = where + "expected KEY TEXT, the key made of letters, digits, _ - . or in double quotes";
            return false;
        }
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size()) {
            error = where + "\"" + row.key + "\" has no text";
            return false;
        }
        for (; i < line.size(); ++i) {
            if (line[i] != '\\') {
                row.text += line[i];
                continue;
            }
            // A backslash at the very end of the line reads as '\0' and so gives the
            // unknown-escape error.
            const char e = i + 1 < line.size() ? line[++i] : '\0';
            switch (e) {
            case 'n': row.text += '\n'; break;
            case 't': row.text += '\t'; break;
            case '\\': row.text += '\\'; break;
            default:
                error = where + "unknown escape after a backslash (\\n, \\t or \\\\)";
                return false;
            }
        }
        // Only the text is checked; a quoted key may hold any bytes except a quote.
        if (!IsUtf8(row.text)) {
            error = where + "\"" + row.key + "\" is not UTF-8 text";
            return false;
        }
        m_rows.push_back(std::move(row));
    }
    return true;
}
