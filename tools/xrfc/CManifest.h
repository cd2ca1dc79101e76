// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resource compiler's manifest: one entry per line,
//
//   KIND NAME PACKER [key=value ...]
//
// KIND is text, raw, dib, wnd or font; PACKER is stored, lzss, lzw0..lzw3,
// gzip or a packer number 0..15. Values may be double-quoted; inside quotes
// a backslash escapes a quote, a backslash, n, t or r. Blank lines and
// lines starting with # are skipped. Two directives join more files:
//
//   include PATTERN        another manifest (fragment); * and ? match within
//                          one path segment ("*/manifest.txt"), the matches
//                          read in name order; a pattern without wildcards
//                          must name an existing file
//   texts FILE [PACKER]    a text table: every line "KEY text" becomes a text
//                          entry (see CTextTable.h); packer default stored
//
// Paths are relative to the folder of the file that names them.

#include <map>
#include <string>
#include <vector>

class CManifest {
public:
    struct Line {
        int number = 0;           // in its source file, from 1
        std::string source;       // the manifest fragment or text table
        std::string folder;       // where the fragment's paths start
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
    bool ReadFile(const std::string& path, int depth, std::string& error);
    bool ParseFile(const std::string& text, const std::string& source, int depth, std::string& error);
    bool AddTexts(const std::string& path, const std::string& where, unsigned packer, std::string& error);
    bool Include(const std::string& pattern, const std::string& where, const std::string& folder, int depth, std::string& error);

    std::vector<Line> m_lines;
};
