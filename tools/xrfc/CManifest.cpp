#include "tools/xrfc/CManifest.h"

#include <fstream>
#include <sstream>

#include "container/CPackerSet.h"

namespace {

// Splits a line into words; a word may hold a quoted part (key="a b").
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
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
    if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    packer = unsigned(std::stoul(word));
    return CPackerSet::IsKnown(packer);
}

bool CManifest::Read(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

bool CManifest::Parse(const std::string& text, const std::string& source, std::string& error)
{
    m_lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::vector<std::string> words;
    while (std::getline(in, raw)) {
        ++number;
        const std::string where = source + ":" + std::to_string(number) + ": ";
        std::string message;
        if (!SplitWords(raw, words, message)) {
            error = where + message;
            return false;
        }
        if (words.empty() || words[0][0] == '#')
            continue;
        if (words.size() < 3) {
            error = where + "expected KIND NAME PACKER [key=value ...]";
            return false;
        }
        Line line;
        line.number = number;
        line.kind = words[0];
        line.name = words[1];
        if (!PackerNumber(words[2], line.packer)) {
            error = where + "unknown packer \"" + words[2] + "\" (stored, lzss, lzw0..lzw3, gzip or 0..15)";
            return false;
        }
        for (size_t i = 3; i < words.size(); ++i) {
            const size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                error = where + "expected key=value, found \"" + words[i] + "\"";
                return false;
            }
            const std::string key = words[i].substr(0, eq);
            if (!line.fields.emplace(key, words[i].substr(eq + 1)).second) {
                error = where + "\"" + key + "\" given twice";
                return false;
            }
        }
        m_lines.push_back(std::move(line));
    }
    return true;
}
