#pragma once
// The resource compiler's manifest: one entry per line,
//
//   KIND NAME PACKER [key=value ...]
//
// KIND is text, raw, dib, wnd or font; PACKER is stored, lzss, lzw0..lzw3,
// gzip or a packer number 0..15. Values may be double-quoted; inside quotes
// a backslash escapes a quote, a backslash, n, t or r. Blank lines and
// lines starting with # are skipped.

#include <map>
#include <string>
#include <vector>

class CManifest {
public:
    struct Line {
        int number = 0;           // in the manifest, from 1
        std::string kind;
        std::string name;
        unsigned packer = 0;
        std::map<std::string, std::string> fields;
    };

    // False with "FILE:LINE: message" in error on the first bad line.
    bool Read(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& source, std::string& error);

    const std::vector<Line>& Lines() const { return m_lines; }

    // Packer number of a packer name or number; false when unknown.
    static bool PackerNumber(const std::string& word, unsigned& packer);

private:
    std::vector<Line> m_lines;
};
