// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/xrfc/CManifest.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <sstream>

#include "container/CPackerSet.h"
#include "tools/xrfc/CTextTable.h"

namespace {

constexpr int kMaxDepth = 8;

// Fills text with the file's bytes unchanged, in binary mode with no line-ending translation.
// Returns false for a missing path, a folder or a file that cannot be opened, and then leaves text
// untouched.
bool ReadWhole(const std::string& path, std::string& text)
{
    if (!std::filesystem::is_regular_file(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Purely lexical, so nothing is looked up on disk: folder "skins/a" with "../b.txt" gives
// "skins/b.txt", and an absolute path replaces the folder altogether.
std::string Joined(const std::string& folder, const std::string& path)
{
    return (std::filesystem::path(folder) / path).lexically_normal().string();
}

// Expands a pattern whose segments may hold wildcards, relative to folder;
// the matching files, sorted by name so the container does not depend on
// the order the file system lists them in.
void Glob(const std::string& folder, const std::string& pattern, std::vector<std::string>& out)
{
    std::vector<std::string> segments;
    for (const auto& part : std::filesystem::path(pattern))
        segments.push_back(part.string());
    // An empty folder, from a manifest named without a directory, means the working directory.
    std::vector<std::filesystem::path> level { std::filesystem::path(folder.empty() ? "." : folder) };
    for (size_t i = 0; i < segments.size(); ++i) {
        // Segments before the last must match folders; the last must match regular files.
        const bool last = i + 1 == segments.size();
        std::vector<std::filesystem::path> next;
        for (const auto& dir : level) {
            std::error_code ec;
            // With the error_code overload, an unreadable folder simply contributes no entries. A
            // pattern matching nothing yields an empty list, not an error.
            for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
                const std::string name = entry.path().filename().string();
                // FNM_PERIOD stops a wildcard from matching a leading dot, so hidden entries are
                // found only when the pattern writes the dot out.
                if (fnmatch(segments[i].c_str(), name.c_str(), FNM_PERIOD) != 0)
                    continue;
                if (last ? entry.is_regular_file() : entry.is_directory())
                    next.push_back(entry.path());
            }
        }
        // Sorting full paths at every level gives folder-then-name order, e.g. "a/z/m.txt" before
        // "b/a/m.txt".
        std::sort(next.begin(), next.end());
        level = std::move(next);
    }
    for (const auto& path : level)
        out.push_back(path.lexically_normal().string());
}

// Splits a line into words; a word may hold a quoted part (key="a b").
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    // Spaces, tabs and carriage returns separate words. A quote opens a quoted stretch that may
    // sit mid-word, so key="a b" yields the single word key=a b. Backslash escapes apply only
    // inside quotes.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the last character of the line is kept literally. The quote then
                // cannot close, and the line fails below.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                    case 'n': word += '\n'; break;
                    case 't': word += '\t'; break;
                    case 'r': word += '\r'; break;
                    case '"': word += '"'; break;
                    case '\\': word += '\\'; break;
                    default:
                        error = std::string("unknown escape \\") + e;
                        return false;
                    }
                    continue;
                }
                word += c;
            }
            if (!closed) {
                error = "quote not closed";
                return false;
            }
        }
        // A lone "" pushes an empty word, which differs from pushing no word at all.
        words.push_back(word);
    }
    return true;
}

} // namespace

bool CManifest::PackerNumber(const std::string& word, unsigned& packer)
{
    static const std::map<std::string, unsigned> names = {
        { "stored", 0 }, { "lzss", 1 }, { "lzw0", 2 }, { "lzw1", 3 }, { "lzw2", 4 }, { "lzw3", 5 }, { "gzip", 6 },
    };
    if (auto it = names.find(word); it != names.end()) {
        packer = it->second;
        return true;
    }
    // Only one or two decimal digits reach stoul, so it cannot throw or overflow; "007", "+1" and
    // "lz" are rejected here. CPackerSet::IsKnown then decides whether, e.g., "12" is accepted.
    if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    packer = unsigned(std::stoul(word));
    return CPackerSet::IsKnown(packer);
}

bool CManifest::Read(const std::string& path, std::string& error)
{
    // Both entry points reset the list, so a second Read replaces the lines rather than appending
    // to them. After a failure, the lines parsed before the bad one remain.
    m_lines.clear();
    return ReadFile(path, 0, error);
}

bool CManifest::Parse(const std::string& text, const std::string& source, std::string& error)
{
    m_lines.clear();
    return ParseFile(text, source, 0, error);
}

bool CManifest::ReadFile(const std::string& path, int depth, std::string& error)
{
    std::string text;
    if (!ReadWhole(path, text)) {
        error = path + ": cannot be opened";
        return false;
    }
    return ParseFile(text, path, depth, error);
}

bool CManifest::Include(const std::string& pattern, const std::string& where, const std::string& folder, int depth, std::string& error)
{
    // This is checked before anything is opened, so the error names the include line that crossed
    // the limit. The root reads at depth 0, so eight nested fragments load, and a ninth level or
    // an include cycle stops here.
    if (depth >= kMaxDepth) {
        error = where + "fragments include each other more than " + std::to_string(kMaxDepth) + " deep";
        return false;
    }
    std::vector<std::string> matches;
    // Any of * ? [ makes the pattern a glob. Without them it is one file that must exist, whereas
    // a glob matching nothing is silently empty.
    if (pattern.find_first_of("*?[") == std::string::npos) {
        matches.push_back(Joined(folder, pattern));
        if (!std::filesystem::is_regular_file(matches.back())) {
            error = where + matches.back() + ": no such fragment";
            return false;
        }
    } else {
        Glob(folder, pattern, matches);
    }
    // Each match is parsed in full, with its lines appended, before the next one starts. The first
    // failing fragment stops the rest, and error already holds its own FILE:LINE message.
    for (const std::string& path : matches) {
        if (!ReadFile(path, depth + 1, error))
            return false;
    }
    return true;
}

bool CManifest::ParseFile(const std::string& text, const std::string& source, int depth, std::string& error)
{
    // Paths named in this text, both includes and text tables, and the folder stored in each line
    // are relative to the folder of source. For Parse with a bare name this is empty, meaning the
    // working directory.
    const std::string folder = std::filesystem::path(source).parent_path().string();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::vector<std::string> words;
    // getline splits on '\n' only; a trailing '\r' from CRLF text is then dropped by SplitWords as
    // a blank.
    while (std::getline(in, raw)) {
        ++number;
        const std::string where = source + ":" + std::to_string(number) + ": ";
        std::string message;
        if (!SplitWords(raw, words, message)) {
            error = where + message;
            return false;
        }
        // A comment is any line whose first word begins with '#', even after leading blanks.
        if (words.empty() || words[0][0] == '#')
            continue;
        // Includes are expanded in place, so m_lines follows reading order: lines before the
        // include, then the fragment's lines, then the rest of this file.
        if (words[0] == "include") {
            if (words.size() != 2) {
                error = where + "expected include PATTERN";
                return false;
            }
            if (!Include(words[1], where, folder, depth, error))
                return false;
            continue;
        }
        if (words[0] == "texts") {
            unsigned packer = 0;
            // The packer word is optional and defaults to 0 (stored). If a third word is present
            // it must name a packer, and more than three words is an error.
            if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !PackerNumber(words[2], packer))) {
                error = where + "expected texts FILE [PACKER]";
                return false;
            }
            if (!AddTexts(Joined(folder, words[1]), where, packer, error))
                return false;
            continue;
        }
        // Any kind word is accepted here; only the word count and the packer are checked.
        if (words.size() < 3) {
            error = where + "expected KIND NAME PACKER [key=value ...]";
            return false;
        }
        Line line;
        line.number = number;
        line.source = source;
        line.folder = folder;
        line.kind = words[0];
        line.name = words[1];
        if (!PackerNumber(words[2], line.packer)) {
            error = where + "unknown packer \"" + words[2] + "\" (stored, lzss, lzw0..lzw3, gzip or 0..15)";
            return false;
        }
        for (size_t i = 3; i < words.size(); ++i) {
            // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty
            // value ("key=") is allowed, but an empty key is not.
            const size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                error = where + "expected key=value, found \"" + words[i] + "\"";
                return false;
            }
            const std::string key = words[i].substr(0, eq);
            // emplace refuses an existing key, which is how a key repeated within one line is
            // caught.
            if (!line.fields.emplace(key, words[i].substr(eq + 1)).second) {
                error = where + "\"" + key + "\" given twice";
                return false;
            }
        }
        m_lines.push_back(std::move(line));
    }
    return true;
}

bool CManifest::AddTexts(const std::string& path, const std::string& where, unsigned packer, std::string& error)
{
    std::string bytes;
    if (!ReadWhole(path, bytes)) {
        error = where + path + ": no such text table";
        return false;
    }
    CTextTable table;
    // The table writes its own SOURCE:LINE message, so that message is passed on without the
    // include line's prefix.
    if (!table.Parse(bytes, path, error))
        return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    for (const CTextTable::Row& row : table.Rows()) {
        // Each row becomes a "text" line with its text under "value". Number, source and folder
        // point into the table rather than the manifest that named it, so later messages cite the
        // table's line.
        Line line;
        line.number = row.number;
        line.source = path;
        line.folder = folder;
        line.kind = "text";
        line.name = row.key;
        line.packer = packer;
        line.fields["value"] = row.text;
        m_lines.push_back(std::move(line));
    }
    return true;
}
