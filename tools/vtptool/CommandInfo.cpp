// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool info: what a project file holds, as one JSON object, so scripts
// and tests can look into .vtp files without the program.

#include <cstdio>
#include <string>
#include <vector>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "base/CArchiveReader.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

namespace {


// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t Utf8Length(const std::string& s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // Lead bytes F0..F4 start 4-byte sequences, E0 and above 3-byte ones, and C2..DF 2-byte ones.
    // 80..C1 give 0, so stray continuation bytes and C0/C1 are not taken as lead bytes.
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A sequence cut short by the end of the string counts as invalid.
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// A JSON string. Names are 8-bit text of unknown encoding: valid UTF-8 is
// kept, any other byte is taken as Latin-1.
std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    char buf[8];
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c < 0x80) {
            out += char(c);
        } else if (size_t n = Utf8Length(s, i)) {
            out.append(s, i, n);
            // The loop's own ++i steps past the last byte of the sequence.
            i += n - 1;
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string Image(const CKXDib* image)
{
    // A missing or empty image is reported as [0,0,0], so the array always has three numbers.
    if (!image || image->IsEmpty())
        return "[0,0,0]";
    // Width, height and bits per pixel, in that order.
    return "[" + std::to_string(image->GetWidth()) + "," + std::to_string(image->GetHeight()) + ","
        + std::to_string(image->GetBitsPerPixel()) + "]";
}

std::string Outline(const CHint& hint)
{
    // The point count is reported even when the hint is not set, so "set" and "points" can
    // disagree.
    const size_t points = hint.GetPointList() ? hint.GetPointList()->GetSize() : 0;
    return "{\"set\": " + std::to_string(hint.IsSet() ? 1 : 0) + ", \"points\": " + std::to_string(points) + "}";
}

std::string Hair(const CHairHint& hint)
{
    return "{\"rows\": " + std::to_string(hint.GetRows()) + ", \"width\": " + std::to_string(hint.GetWidth()) + "}";
}

// Every failure while loading goes out under the same "loading the project failed" message, with
// the given status.
int Report(int status)
{
    return Diagnostics::Fail("info", "loading the project failed", status);
}

} // namespace

int RunInfo(const CommandArgs& args)
{
    CommandLine line("info");
    if (!line.Parse(args, 1, 1))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    CFaceProject project;
    if (!project.Load(in))
        return Report(project.GetStatus());

    // Load checks the signature but keeps neither text; read them again.
    std::vector<uint8_t> bytes;
    std::string signature, version;
    // If the file cannot be read again, signature and version stay empty strings and the report
    // goes on. Only a read that succeeds but cannot be parsed fails, with ERR_FILE_FORMAT.
    if (CArchiveReader::ReadFile(in, bytes)) {
        try {
            CArchiveReader ar(std::move(bytes));
            signature = ar.ReadText();
            version = ar.ReadText();
        } catch (const CArchiveException&) {
            return Report(ERR_FILE_FORMAT);
        }
    }

    C3DObject& object = *project.GetObject();
    const C3DEffectArray& strip = project.GetEffectArray();
    std::string keyframes;
    // Walks the occupied slots until NextKeyframe gives 0 or less. Example: slots 1 and 3 give
    // "1,3".
    for (int slot = strip.FirstKeyframe(); slot > 0; slot = strip.NextKeyframe(slot))
        keyframes += (keyframes.empty() ? "" : ",") + std::to_string(slot);

    // The object is one line with keys in a fixed order. Yes/no values are written as 0 or 1.
    std::string json = "{\"signature\": " + JsonString(signature) + ", \"version\": " + JsonString(version);
    json += ", \"object\": {\"name\": " + JsonString(object.Name())
        + ", \"vertices\": " + std::to_string(object.ModelVertices().GetSize())
        + ", \"triangles\": " + std::to_string(object.Triangles().GetSize())
        + ", \"centred\": " + std::to_string(object.IsCentred() ? 1 : 0)
        + ", \"morph_deltas\": " + std::to_string(object.MorphDeltas().GetSize()) + "}";
    json += ", \"images\": {\"front\": " + Image(project.GetFrontImage()) + ", \"side\": "
        + Image(project.GetSideImage()) + ", \"aux\": " + Image(project.GetAuxImage())
        + ", \"texture\": " + Image(project.GetTexture()) + "}";
    json += ", \"keyframes\": [" + keyframes + "]";
    json += ", \"hints\": {\"nose\": " + Outline(*project.GetNoseHint())
        + ", \"right_ear\": " + Outline(*project.GetRightEarHint())
        + ", \"left_ear\": " + Outline(*project.GetLeftEarHint())
        + ", \"front_hair\": " + Hair(*project.GetFrontHairHint())
        + ", \"side_hair\": " + Hair(*project.GetSideHairHint()) + "}";
    json += ", \"bands\": {\"front_top\": " + std::to_string(project.GetFrontBandTop())
        + ", \"front_bottom\": " + std::to_string(project.GetFrontBandBottom())
        + ", \"side_top\": " + std::to_string(project.GetSideBandTop())
        + ", \"side_bottom\": " + std::to_string(project.GetSideBandBottom()) + "}";
    json += ", \"reserved\": [" + std::to_string(project.GetReservedA()) + ", "
        + std::to_string(project.GetReservedB()) + "]";
    json += ", \"help_line\": " + std::to_string(project.GetHelpLine());
    json += ", \"curve_width\": " + std::to_string(project.GetCurveWidth()) + "}";
    // Everything is printed at once, only after the whole object is built, so a failure before
    // this point leaves standard output empty.
    std::printf("%s\n", json.c_str());
    return 0;
}
