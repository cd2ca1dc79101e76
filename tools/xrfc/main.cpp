// SPDX-License-Identifier: GPL-3.0-or-later
// xrfc: compiles a resource folder into a container file.
//
//   xrfc MANIFEST... OUTPUT
//
// Several manifests are read in order as if one included the next (the
// build adds the fragment of generated sounds and pictures this way).
// Source files named in a manifest fragment are relative to the fragment's
// folder. See CManifest.h for the line format and CTextTable.h for text
// tables; the keys of each kind are listed in the table below.

#include <cerrno>
#include <limits>
#include <type_traits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <QGuiApplication>

#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "container/CXRWriter.h"
#include "tools/xrfc/CManifest.h"
#include "tools/xrfc/CPngReader.h"
#include "tools/xrfc/CSvgReader.h"

namespace {

using Line = CManifest::Line;

// Holds the state shared by all entries. The writer collects every object until the single Write
// at the end, and doubleSize is cleared by --single-size.
struct Context {
    CXRWriter writer;
    bool doubleSize = true;  // every SVG picture also at twice its size
};

// The name of a picture's double-size drawing (the program looks for it).
constexpr const char* kDoubleSuffix = "@2x";
// The same number that CManifest::PackerNumber gives for "gzip".
constexpr int kGzipPacker = 6;

// Builds the prefix "SOURCE:LINE: NAME: ". Source and line are those of the manifest fragment or
// text table the entry came from.
std::string Where(const Line& line)
{
    return line.source + ":" + std::to_string(line.number) + ": " + line.name + ": ";
}

// Source files resolve against the folder of the fragment that named them, e.g. folder "skins/a"
// and file "b.png" give "skins/a/b.png". An absolute file replaces the folder.
std::filesystem::path SourcePath(const Line& line, const std::string& file)
{
    return std::filesystem::path(line.folder) / file;
}

bool ReadSource(const Context& ctx, const Line& line, const std::string& file, std::vector<uint8_t>& bytes, std::string& error)
{
    (void)ctx;
    const std::filesystem::path path = SourcePath(line, file);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno after the failed open supplies the system's reason, such as "No such file or
        // directory".
        error = Where(line) + path.string() + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// An absent key succeeds and leaves value at the caller's default. A present value is parsed by
// strtoll with base 0, so "0x1F" is 31 and "010" is octal 8. An empty text, trailing characters,
// overflow reported through errno, or a value outside low..high all fail.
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
    // Starting from the field's current value lets an absent key keep the default. The allowed
    // range follows T, e.g. 0..255 for an unsigned 8-bit field or -32768..32767 for a signed
    // 16-bit one.
    long long value = field;
    const long long low = std::is_signed_v<T> ? (long long)(std::numeric_limits<T>::min()) : 0;
    const long long high = (long long)(std::numeric_limits<T>::max());
    if (!GetInt(line, key, low, high, value, error))
        return false;
    field = T(value);
    return true;
}

// An absent key and an empty value both give "".
std::string GetText(const Line& line, const char* key)
{
    auto it = line.fields.find(key);
    return it == line.fields.end() ? std::string() : it->second;
}

// Splits on commas and keeps empty items: "a,,b" gives "a", "", "b", and "a," gives "a", "". Only
// an absent or empty value gives an empty list.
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
    // Exactly one of the two is required; equality catches both having both keys and having
    // neither.
    if (hasValue == hasFile) {
        error = Where(line) + "a text needs either value=... or file=...";
        return false;
    }
    std::string text = GetText(line, "value");
    if (hasFile) {
        std::vector<uint8_t> bytes;
        if (!ReadSource(ctx, line, GetText(line, "file"), bytes, error))
            return false;
        // File contents are taken byte for byte, with no UTF-8 check, unlike text tables.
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

// The state pictures of a control made from its normal picture: lighten=P
// and darken=P move every colour P percent towards white or black, opacity=P
// scales alpha to P percent, offset=X,Y moves the picture's content (the
// uncovered edge becomes transparent). A picture drawn at scale times its
// size moves its content scale times as far.
bool ApplyTone(const Line& line, CKXDib& dib, std::string& error, int scale = 1)
{
    // The defaults (lighten 0, darken 0, opacity 100) leave every pixel unchanged.
    long long lighten = 0, darken = 0, opacity = 100;
    if (!GetInt(line, "lighten", 0, 100, lighten, error) || !GetInt(line, "darken", 0, 100, darken, error)
        || !GetInt(line, "opacity", 0, 100, opacity, error))
        return false;
    long long dx = 0, dy = 0;
    const auto offset = GetList(line, "offset");
    if (!offset.empty()) {
        // The two parts are checked through a copy of the line that carries them as x and y. This
        // reuses GetInt's parsing and its range message.
        Line xy = line;
        if (offset.size() == 2) {
            xy.fields["x"] = offset[0];
            xy.fields["y"] = offset[1];
        }
        if (offset.size() != 2 || !GetInt(xy, "x", -64, 64, dx, error) || !GetInt(xy, "y", -64, 64, dy, error)) {
            // A bad number already has GetInt's message. error is empty here only when the part
            // count is wrong, because main stops at the first error, so every entry starts with
            // error empty.
            if (error.empty())
                error = Where(line) + "offset=X,Y with X and Y from -64 to 64";
            return false;
        }
    }
    // A double-size picture moves twice as far so the shift matches on screen: offset=3,-1 becomes
    // 6,-2 pixels.
    dx *= scale;
    dy *= scale;
    const int w = dib.GetWidth(), h = dib.GetHeight();
    if (dx || dy) {
        // Rows are addressed from the top through GetRow(h - 1 - y), the bottom-up layout the
        // readers fill. Positive dx moves the content right and positive dy moves it down. Pixels
        // uncovered by the shift stay zero, meaning transparent black.
        CKXDib moved(w, h, 32);
        for (int y = 0; y < h; ++y) {
            uint8_t* out = moved.GetRow(h - 1 - y);
            std::memset(out, 0, size_t(w) * 4);
            const int sy = y - int(dy);
            if (sy < 0 || sy >= h)
                continue;
            const uint8_t* in = dib.GetRow(h - 1 - sy);
            for (int x = 0; x < w; ++x) {
                const int sx = x - int(dx);
                if (sx >= 0 && sx < w)
                    std::memcpy(out + 4 * x, in + 4 * sx, 4);
            }
        }
        dib = std::move(moved);
    }
    // Lighten is applied before darken, to blue, green and red only. Example: a channel of 100
    // with lighten=50 becomes 100 + (155*50+50)/100 = 178; darken=50 then gives 178 -
    // (178*50+50)/100 = 89.
    for (int y = 0; y < h; ++y) {
        uint8_t* p = dib.GetRow(y);
        for (int x = 0; x < w; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) {
                int v = p[c];
                v += int((255 - v) * lighten + 50) / 100;
                v -= int(v * darken + 50) / 100;
                p[c] = uint8_t(v);
            }
            // Because alpha is straight, opacity scales alpha alone: 255 at opacity=50 gives
            // (12750+50)/100 = 128.
            p[3] = uint8_t((p[3] * opacity + 50) / 100);
        }
    }
    return true;
}

bool AddDib(Context& ctx, const Line& line, std::string& error)
{
    CKXDib dib;
    const std::filesystem::path path = SourcePath(line, GetText(line, "file"));
    // 0 means the key was not given. The range 1..4096 applies to both formats, though a PNG's
    // size is only compared against it.
    long long width = 0, height = 0;
    if (!GetInt(line, "width", 1, CSvgReader::kMaxSide, width, error) || !GetInt(line, "height", 1, CSvgReader::kMaxSide, height, error))
        return false;
    if (!std::filesystem::is_regular_file(path)) {
        error = Where(line) + path.string() + ": no such file";
        return false;
    }
    // The extension test is exact and case-sensitive, so ".SVG" goes to the PNG reader.
    const bool svg = path.extension() == ".svg";
    const bool read = svg ? CSvgReader::Read(path.string(), int(width), int(height), dib, error) : CPngReader::Read(path.string(), dib, error);
    if (!read) {
        // The readers' messages begin with the file path; this prefix adds the manifest position.
        error = Where(line) + error;
        return false;
    }
    // A PNG keeps its own size; width= and height= then only check it.
    if (!svg && ((width && width != dib.GetWidth()) || (height && height != dib.GetHeight()))) {
        error = Where(line) + path.string() + " is " + std::to_string(dib.GetWidth()) + " x " + std::to_string(dib.GetHeight())
            + ", not the size the manifest gives";
        return false;
    }
    if (!ApplyTone(line, dib, error))
        return false;
    if (!ctx.writer.AddObject(line.name, CKXDibObject(std::move(dib)), line.packer, error))
        return false;
    // A PNG, or any picture under --single-size, ends with the one object.
    if (!svg || !ctx.doubleSize)
        return true;
    // The drawing again at twice the size, for screens of twice the pixels
    // (and, resampled, for the ratios between).
    CKXDib twice;
    // The double-size picture is rendered again from the drawing at twice the asked size, and the
    // tone and offset are applied anew.
    if (!CSvgReader::Read(path.string(), int(width) * 2, int(height) * 2, twice, error)) {
        error = Where(line) + error;
        return false;
    }
    if (!ApplyTone(line, twice, error, 2))
        return false;
    // Packed with deflate whatever the plain picture uses (four times the
    // pixels pack far better that way), unless packer2x= names another.
    unsigned packer = line.packer == 0 ? 0u : unsigned(kGzipPacker);
    // The default follows the plain picture: packer 0 stays 0, and any other becomes gzip. A
    // non-empty packer2x= overrides either choice.
    if (const std::string word = GetText(line, "packer2x"); !word.empty() && !CManifest::PackerNumber(word, packer)) {
        error = Where(line) + "packer2x=\"" + word + "\" is no packer (stored, lzss, lzw0..lzw3, gzip or 0..15)";
        return false;
    }
    // The object's name is the entry's name plus the suffix, e.g. "button" gives "button@2x".
    return ctx.writer.AddObject(line.name + kDoubleSuffix, CKXDibObject(std::move(twice)), packer, error);
}

bool AddWnd(Context& ctx, const Line& line, std::string& error)
{
    CWndInfo w;
    // An absent text or title gives an empty string.
    w.m_strText = GetText(line, "text");
    w.m_strTitle = GetText(line, "title");
    // rect=L,T,W,H is short for the four keys.
    Line src = line;
    // The rect parts are copied into the four keys on a copy of the line, replacing any left, top,
    // width or height also given.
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
    // Fields whose keys are absent keep CWndInfo's own initial values. Each range comes from the
    // field's type through GetField.
    if (!GetField(src, "left", w.m_nLeft, error) || !GetField(src, "top", w.m_nTop, error)
        || !GetField(src, "width", w.m_nWidth, error) || !GetField(src, "height", w.m_nHeight, error)
        || !GetField(src, "user1", w.m_dwUser1, error) || !GetField(src, "user2", w.m_dwUser2, error))
        return false;
    // images= and sounds= are kept as comma-separated name lists, empty items included.
    w.m_listImages = GetList(line, "images");
    w.m_listSounds = GetList(line, "sounds");
    return ctx.writer.AddObject(line.name, w, line.packer, error);
}

bool AddFont(Context& ctx, const Line& line, std::string& error)
{
    CKXFont f;
    const std::string face = GetText(line, "face");
    // The face must fit within kFaceNameSize bytes, so a face of exactly kFaceNameSize bytes is
    // refused.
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

// keys lists the field keys this kind accepts. main rejects any other key before add is called.
struct Kind {
    const char* name;
    std::set<std::string> keys;
    bool (*add)(Context&, const Line&, std::string&);
};

// Looked up by the kind word of each manifest line; the help text lists the same keys.
const Kind kKinds[] = {
    { "text", { "value", "file" }, AddText },
    { "raw", { "file" }, AddRaw },
    { "dib", { "file", "width", "height", "lighten", "darken", "opacity", "offset", "packer2x" }, AddDib },
    { "wnd", { "text", "title", "rect", "left", "top", "width", "height", "user1", "user2", "images", "sounds" }, AddWnd },
    { "font", { "face", "height", "width", "weight", "italic", "underline", "strikeout", "charset", "quality", "pitch", "color", "back",
                  "smooth", "shadow", "edge" },
        AddFont },
};

// Qt's note that no runtime folder is set says nothing about the drawings;
// every other message goes through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug messages are dropped, along with warnings that begin "QStandardPaths:".
    if (type != QtDebugMsg && !message.startsWith(QLatin1String("QStandardPaths:")))
        std::fprintf(stderr, "xrfc: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    // The stream and exit status depend on argc alone: one argument goes to stdout with status 0,
    // while none, or "--help" with more arguments, goes to stderr with status 2.
    if (argc < 3 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc == 2 ? stdout : stderr,
            "usage: xrfc [--single-size] MANIFEST... OUTPUT\n\n"
            "Manifest lines: KIND NAME PACKER [key=value ...]\n"
            "  text  value=TEXT | file=PATH\n"
            "  raw   file=PATH                (sounds: keep them stored)\n"
            "  dib   file=PNG [width= height=]  (32-bit with alpha; a PNG keeps its size)\n"
            "  dib   file=SVG width=W height=H  (rendered at W x H, and at 2W x 2H as NAME@2x\n"
            "                                   unless --single-size is given; packer2x=P packs\n"
            "                                   that one with P instead of gzip)\n"
            "        lighten=P darken=P opacity=P offset=X,Y  (state pictures: colours P %%\n"
            "        towards white or black, alpha to P %%, content moved X,Y pixels)\n"
            "  wnd   text= title= rect=L,T,W,H user1= user2= images=a,b sounds=a,b\n"
            "  font  face= height= width= weight= italic= underline= strikeout= charset=\n"
            "        quality= pitch= color=0xAARRGGBB back= smooth= shadow= edge=\n"
            "Packers: stored, lzss, lzw0..lzw3, gzip, or a number 0..15.\n"
            "Values may be \"quoted\" (escapes \\\" \\\\ \\n \\t \\r); # starts a comment line.\n\n"
            "Directives:\n"
            "  include PATTERN      read another manifest fragment; * ? [..] match inside\n"
            "                       one path segment, matches in name order\n"
            "                       (the root manifest says: include */manifest.txt)\n"
            "  texts FILE [PACKER]  a UTF-8 text table, one entry per line:\n"
            "                       KEY<blanks>text to the end of the line\n"
            "                       (KEY: letters digits _ - . or \"any key in quotes\")\n"
            "                       (# comments, blank lines skipped; \\n \\t \\\\ escapes)\n"
            "Paths are relative to the folder of the file that names them.\n"
            "Every name is defined once across all fragments and tables.\n");
        return argc == 2 ? 0 : 2;
    }
    // SVG text and paths are drawn by Qt without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The handler is installed before QGuiApplication exists, so messages from its start-up are
    // filtered too.
    qInstallMessageHandler(QuietMessages);
    // Qt is shown only the program name, so manifest and output arguments are never taken as Qt
    // options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    Context ctx;
    int first = 1;
    // --single-size is recognised only as the first argument.
    if (!std::strcmp(argv[1], "--single-size")) {
        ctx.doubleSize = false;
        ++first;
    }
    // At least one manifest and the output must remain after the option.
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: xrfc [--single-size] MANIFEST... OUTPUT\n");
        return 2;
    }

    std::vector<CManifest::Line> lines;
    std::string error;
    // Each manifest is read by its own CManifest, so each starts at include depth 0 with paths
    // from its own folder. Their lines are concatenated in argument order, and the last argument
    // is skipped as the output.
    for (int i = first; i + 1 < argc; ++i) {
        CManifest manifest;
        if (!manifest.Read(argv[i], error)) {
            std::fprintf(stderr, "xrfc: %s\n", error.c_str());
            return 1;
        }
        lines.insert(lines.end(), manifest.Lines().begin(), manifest.Lines().end());
    }
    // The names are checked across all manifests, fragments and text tables together.
    std::map<std::string, std::string> defined; // name -> where
    for (const Line& line : lines) {
        const std::string where = line.source + ":" + std::to_string(line.number);
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds) {
            if (line.kind == k.name)
                kind = &k;
        }
        if (!kind) {
            std::fprintf(stderr, "xrfc: %s: unknown kind \"%s\" (text, raw, dib, wnd, font)\n", where.c_str(), line.kind.c_str());
            return 1;
        }
        // Keys are checked before any source file is read, so a misspelt key fails even where the
        // entry would otherwise work.
        for (const auto& [key, value] : line.fields) {
            if (!kind->keys.count(key)) {
                std::fprintf(stderr, "xrfc: %s: a %s entry has no key \"%s\"\n", where.c_str(), kind->name, key.c_str());
                return 1;
            }
        }
        // The duplicate is reported before add runs, and the message points back to the first
        // definition.
        if (auto [it, added] = defined.emplace(line.name, where); !added) {
            std::fprintf(stderr, "xrfc: %s: \"%s\" is defined twice (first at %s)\n", where.c_str(), line.name.c_str(), it->second.c_str());
            return 1;
        }
        // Entries are added in reading order, and the first failure exits with status 1 before
        // OUTPUT is written.
        if (!kind->add(ctx, line, error)) {
            // rfind(line.source, 0) tests whether error starts with the entry's source. Messages
            // that already carry that position are kept; others get Where's prefix.
            if (error.rfind(line.source, 0) != 0)
                error = Where(line) + error;
            std::fprintf(stderr, "xrfc: %s\n", error.c_str());
            return 1;
        }
    }
    // The output is written only after every entry has succeeded, to the last argument.
    if (!ctx.writer.Write(argv[argc - 1], error)) {
        std::fprintf(stderr, "xrfc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
