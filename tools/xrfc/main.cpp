// xrfc: compiles a resource folder into a container file.
//
//   xrfc MANIFEST OUTPUT
//
// Source files named in the manifest are relative to the manifest's folder.
// See CManifest.h for the line format; the keys of each kind are listed in
// the table below.

#include <cerrno>
#include <limits>
#include <type_traits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRWriter.h"
#include "tools/xrfc/CManifest.h"
#include "tools/xrfc/CPngReader.h"

namespace {

using Line = CManifest::Line;

struct Context {
    std::filesystem::path folder;
    CXRWriter writer;
};

std::string Where(const Line& line)
{
    return "line " + std::to_string(line.number) + " (" + line.name + "): ";
}

bool ReadSource(const Context& ctx, const Line& line, const std::string& file, std::vector<uint8_t>& bytes, std::string& error)
{
    const std::filesystem::path path = ctx.folder / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Where(line) + path.string() + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool GetInt(const Line& line, const char* key, long long low, long long high, long long& value, std::string& error)
{
    auto it = line.fields.find(key);
    if (it == line.fields.end())
        return true; // keeps the default
    const char* s = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 0);
    if (!*s || *end || errno || v < low || v > high) {
        error = Where(line) + key + "=\"" + it->second + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    value = v;
    return true;
}

template <class T>
bool GetField(const Line& line, const char* key, T& field, std::string& error)
{
    long long value = field;
    const long long low = std::is_signed_v<T> ? (long long)(std::numeric_limits<T>::min()) : 0;
    const long long high = (long long)(std::numeric_limits<T>::max());
    if (!GetInt(line, key, low, high, value, error))
        return false;
    field = T(value);
    return true;
}

std::string GetText(const Line& line, const char* key)
{
    auto it = line.fields.find(key);
    return it == line.fields.end() ? std::string() : it->second;
}

std::vector<std::string> GetList(const Line& line, const char* key)
{
    std::vector<std::string> list;
    const std::string text = GetText(line, key);
    size_t start = 0;
    while (!text.empty() && start <= text.size()) {
        const size_t comma = text.find(',', start);
        list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return list;
}

bool AddText(Context& ctx, const Line& line, std::string& error)
{
    const bool hasValue = line.fields.count("value") != 0;
    const bool hasFile = line.fields.count("file") != 0;
    if (hasValue == hasFile) {
        error = Where(line) + "a text needs either value=... or file=...";
        return false;
    }
    std::string text = GetText(line, "value");
    if (hasFile) {
        std::vector<uint8_t> bytes;
        if (!ReadSource(ctx, line, GetText(line, "file"), bytes, error))
            return false;
        text.assign(bytes.begin(), bytes.end());
    }
    return ctx.writer.AddText(line.name, text, line.packer, error);
}

bool AddRaw(Context& ctx, const Line& line, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadSource(ctx, line, GetText(line, "file"), bytes, error))
        return false;
    return ctx.writer.AddRaw(line.name, bytes, line.packer, error);
}

bool AddDib(Context& ctx, const Line& line, std::string& error)
{
    CKXDib dib;
    if (!CPngReader::Read((ctx.folder / GetText(line, "file")).string(), dib, error)) {
        error = Where(line) + error;
        return false;
    }
    return ctx.writer.AddObject(line.name, CKXDibObject(std::move(dib)), line.packer, error);
}

bool AddWnd(Context& ctx, const Line& line, std::string& error)
{
    CWndInfo w;
    w.m_strText = GetText(line, "text");
    w.m_strTitle = GetText(line, "title");
    // rect=L,T,W,H is short for the four keys.
    Line src = line;
    const auto rect = GetList(line, "rect");
    if (!rect.empty()) {
        if (rect.size() != 4) {
            error = Where(line) + "rect=LEFT,TOP,WIDTH,HEIGHT";
            return false;
        }
        const char* keys[] = { "left", "top", "width", "height" };
        for (size_t i = 0; i < 4; ++i)
            src.fields[keys[i]] = rect[i];
    }
    if (!GetField(src, "left", w.m_nLeft, error) || !GetField(src, "top", w.m_nTop, error)
        || !GetField(src, "width", w.m_nWidth, error) || !GetField(src, "height", w.m_nHeight, error)
        || !GetField(src, "user1", w.m_dwUser1, error) || !GetField(src, "user2", w.m_dwUser2, error))
        return false;
    w.m_listImages = GetList(line, "images");
    w.m_listSounds = GetList(line, "sounds");
    return ctx.writer.AddObject(line.name, w, line.packer, error);
}

bool AddFont(Context& ctx, const Line& line, std::string& error)
{
    CKXFont f;
    const std::string face = GetText(line, "face");
    if (face.size() >= CKXFont::kFaceNameSize) {
        error = Where(line) + "face name longer than 31 bytes";
        return false;
    }
    f.SetFaceName(face);
    CKXFont::LogFont& l = f.m_logFont;
    if (!GetField(line, "height", l.height, error) || !GetField(line, "width", l.width, error)
        || !GetField(line, "weight", l.weight, error) || !GetField(line, "italic", l.italic, error)
        || !GetField(line, "underline", l.underline, error) || !GetField(line, "strikeout", l.strikeOut, error)
        || !GetField(line, "charset", l.charSet, error) || !GetField(line, "quality", l.quality, error)
        || !GetField(line, "pitch", l.pitchAndFamily, error) || !GetField(line, "color", f.m_crText, error)
        || !GetField(line, "back", f.m_crBack, error) || !GetField(line, "smooth", f.m_bSmooth, error)
        || !GetField(line, "shadow", f.m_bShadow, error) || !GetField(line, "edge", f.m_bEdge, error))
        return false;
    return ctx.writer.AddObject(line.name, f, line.packer, error);
}

struct Kind {
    const char* name;
    std::set<std::string> keys;
    bool (*add)(Context&, const Line&, std::string&);
};

const Kind kKinds[] = {
    { "text", { "value", "file" }, AddText },
    { "raw", { "file" }, AddRaw },
    { "dib", { "file" }, AddDib },
    { "wnd", { "text", "title", "rect", "left", "top", "width", "height", "user1", "user2", "images", "sounds" }, AddWnd },
    { "font", { "face", "height", "width", "weight", "italic", "underline", "strikeout", "charset", "quality", "pitch", "color", "back",
                  "smooth", "shadow", "edge" },
        AddFont },
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc == 2 ? stdout : stderr,
            "usage: xrfc MANIFEST OUTPUT\n\n"
            "Manifest lines: KIND NAME PACKER [key=value ...]\n"
            "  text  value=TEXT | file=PATH\n"
            "  raw   file=PATH                (sounds: keep them stored)\n"
            "  dib   file=PNG                 (32-bit with alpha)\n"
            "  wnd   text= title= rect=L,T,W,H user1= user2= images=a,b sounds=a,b\n"
            "  font  face= height= width= weight= italic= underline= strikeout= charset=\n"
            "        quality= pitch= color=0xAARRGGBB back= smooth= shadow= edge=\n"
            "Packers: stored, lzss, lzw0..lzw3, gzip, or a number 0..15.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::string manifestPath = argv[1];
    CManifest manifest;
    std::string error;
    if (!manifest.Read(manifestPath, error)) {
        std::fprintf(stderr, "xrfc: %s\n", error.c_str());
        return 1;
    }
    Context ctx;
    ctx.folder = std::filesystem::path(manifestPath).parent_path();
    for (const Line& line : manifest.Lines()) {
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds) {
            if (line.kind == k.name)
                kind = &k;
        }
        if (!kind) {
            std::fprintf(stderr, "xrfc: %s:%d: unknown kind \"%s\" (text, raw, dib, wnd, font)\n", manifestPath.c_str(), line.number,
                line.kind.c_str());
            return 1;
        }
        for (const auto& [key, value] : line.fields) {
            if (!kind->keys.count(key)) {
                std::fprintf(stderr, "xrfc: %s:%d: a %s entry has no key \"%s\"\n", manifestPath.c_str(), line.number, kind->name, key.c_str());
                return 1;
            }
        }
        if (!kind->add(ctx, line, error)) {
            std::fprintf(stderr, "xrfc: %s: %s\n", manifestPath.c_str(), error.c_str());
            return 1;
        }
    }
    if (!ctx.writer.Write(argv[2], error)) {
        std::fprintf(stderr, "xrfc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
