// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CVrmlWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "container/CZipPacker.h"
#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "mesh/CExportAnimation.h"
#include "mesh/CExportTexture.h"
#include "mesh/CMemFile.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "base/CProgressSink.h"
#include "base/ErrorCodes.h"

namespace {

// libdeflate's level 4: the sample's world in 266 KB against 254 KB at zlib's
// level 9 and 258 KB at its level 6, in a quarter of the time zlib's level 6
// takes (10 against 45 ms), so the export costs under twice a project load.
constexpr int kGzipLevel = 4;

constexpr const char* kHeader = "#VRML V2.0 utf8 Vultora\r\n\r\n";

// The credit lines of the world info, each already indented by two tabs.
constexpr const char* kWorldInfo =
    "WorldInfo {\r\n"
    "\ttitle \"\r\n"
    "\t\tHead model made with VTPlus\r\n"
    "\t\tfrom a front and a side photograph.\r\n"
    "\r\n"
    "\t\tMesh and texture as shown when the world was exported.\r\n"
    "\t\"\r\n"
    "}\r\n"
    "\r\n";

constexpr const char* kViewpoint = "Viewpoint { position 0 0 1500 \r\n\tfieldOfView 0.38 }\r\n";

constexpr const char* kBodyStart =
    "Anchor { children\r\nShape\r\n{\r\n\tgeometry\r\n\tIndexedFaceSet\r\n\t\r\n{\r\n\t\tcoordIndex [\r\n";
constexpr const char* kCoordStart = "\t\t]\r\n\t\tcoord Coordinate { point [\r\n";
// The animated world names its coordinates, which the interpolator moves.
constexpr const char* kNamedCoordStart = "\t\t]\r\n\t\tcoord DEF HeadShape Coordinate { point [\r\n";
constexpr const char* kMotionRoutes = "ROUTE Clock.fraction_changed TO Motion.set_fraction\r\n"
                                      "ROUTE Motion.value_changed TO HeadShape.set_point\r\n";
constexpr const char* kTexCoordStart =
    "\t\t\t]\r\n\t\t}\r\n\t\ttexCoord TextureCoordinate\r\n\t\t{\r\n\t\t\tpoint [\r\n";
constexpr const char* kGeometryEnd = "\t\t\t]\r\n\t\t}\r\n\t}\r\n";
constexpr const char* kImageStart = "appearance Appearance { texture PixelTexture { image ";
constexpr const char* kImageEnd = "}\r\n}\r\n}\r\n";
// The anchor links the model to the description of the format it is in.
constexpr const char* kAnchorTail =
    "url\t\"https://www.web3d.org/documents/specifications/14772/V2.0/\"  "
    "description\t\"About VRML97, the format of this head model\" parameter \"\"}";

// A line is put together here and appended whole: formatting a number with
// to_chars gives exactly what printf's %d, %f and %x give, without the
// locale and format parsing printf does for every one of the 200,000 or so
// numbers of a head.
class LineBuilder {
public:
    void Text(const char* s)
    {
        const size_t n = std::strlen(s);
        std::memcpy(m_end, s, n);
        m_end += n;
    }
    void Int(int v) { m_end = std::to_chars(m_end, Limit(), v).ptr; }
    // %f: fixed notation, six decimals.
    void Fixed(float v) { m_end = std::to_chars(m_end, Limit(), double(v), std::chars_format::fixed, 6).ptr; }
    // "0x%x ": lower-case hexadecimal without leading zeros, then a space.
    void HexEntry(uint32_t v)
    {
        *m_end++ = '0';
        *m_end++ = 'x';
        m_end = std::to_chars(m_end, Limit(), v, 16).ptr;
        *m_end++ = ' ';
    }
    void Flush(CMemFile& file)
    {
        file.Write(m_line, size_t(m_end - m_line));
        m_end = m_line;
    }
    // Whether a flush is due before the next line: no line built here is
    // longer than 256 bytes (a float in %f is at most 47 characters).
    bool Full() const { return Limit() - m_end < 256; }

private:
    char* Limit() const { return const_cast<char*>(m_line) + sizeof m_line; }

    char m_line[4096];
    char* m_end = m_line;
};

// The red, green, blue value of every pixel of a 32-bit image row.
void WriteImageRow(LineBuilder& line, CMemFile& file, const uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x, row += 4) {
        line.HexEntry(uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0]);
        if (line.Full())
            line.Flush(file);
    }
    line.Text("\r\n");
    line.Flush(file);
}

bool MeshIsConsistent(const C3DObject& object)
{
    const size_t limit = std::min(object.ModelVertices().GetSize(), object.ScreenVertices().GetSize());
    for (const Triangle_Index& t : object.TriangleIndices()) {
        if (t.a >= limit || t.b >= limit || t.c >= limit)
            return false;
    }
    return true;
}

// Where pose n of the loop puts vertex i (the loop's end is its start); a
// pose of fewer vertices leaves the rest as the object has them.
const Vektor_3& PosePoint(const C3DObject& object, const CExportAnimation& animation, size_t n, size_t i)
{
    const CAlignedArray<Vektor_3>* set = animation.poses[n % animation.poses.size()].vertices;
    return set && i < set->GetSize() ? (*set)[i] : object.ModelVertices()[i].position;
}

void WritePoint(LineBuilder& line, CMemFile& file, const Vektor_3& p)
{
    line.Text("\t\t\t");
    line.Fixed(p.x);
    line.Text(" ");
    line.Fixed(p.y);
    line.Text(" ");
    line.Fixed(p.z);
    line.Text(",\r\n");
    if (line.Full())
        line.Flush(file);
}

// The clock, one loop through every keyframe, and the interpolator with a
// key at each keyframe and the first keyframe again at the end.
void WriteMotion(LineBuilder& line, CMemFile& file, const C3DObject& object, const CExportAnimation& animation)
{
    const size_t poses = animation.poses.size();
    const size_t vertices = object.ModelVertices().GetSize();
    char number[64];
    std::snprintf(number, sizeof number, "%g", animation.Loop());
    file.Write("\r\nDEF Clock TimeSensor { cycleInterval ");
    file.Write(number);
    file.Write(" loop TRUE }\r\nDEF Motion CoordinateInterpolator {\r\n\tkey [");
    for (size_t n = 0; n <= poses; ++n) {
        std::snprintf(number, sizeof number, "%s%g", n ? ", " : " ", double(n) / double(poses));
        file.Write(number);
    }
    file.Write(" ]\r\n\tkeyValue [\r\n");
    for (size_t n = 0; n <= poses; ++n) {
        for (size_t i = 0; i < vertices; ++i)
            WritePoint(line, file, PosePoint(object, animation, n, i));
    }
    line.Flush(file);
    file.Write("\t]\r\n}\r\n");
    file.Write(kMotionRoutes);
}

void SetProgress(CProgressSink* progress, int pos)
{
    if (progress)
        progress->SetPos(pos);
}

void EndProgress(CProgressSink* progress)
{
    if (progress)
        progress->Show(false);
}

} // namespace

bool CVrmlWriter::WriteVrml(CMemFile& file, const C3DObject* object, const CKXDib* texture, CProgressSink* progress,
                            const CExportAnimation* animation)
{
    if (animation && animation->poses.empty())
        animation = nullptr;
    CExportTexture pixels;
    if (!object || !MeshIsConsistent(*object) || !pixels.Set(texture))
        return false;
    const int width = pixels.Width(), height = pixels.Height();
    const size_t triangles = object->TriangleIndices().GetSize();
    const size_t vertices = object->ModelVertices().GetSize();
    const size_t texCoords = object->ScreenVertices().GetSize();
    // Roughly what the text will take, so the file grows once or twice.
    const size_t keys = animation ? animation->poses.size() + 1 : 0;
    file.Reserve(1024 + triangles * 24 + vertices * 36 * (1 + keys) + texCoords * 24 + size_t(width) * size_t(height) * 9);

    file.Write(kHeader);
    SetProgress(progress, 40);
    file.Write(kWorldInfo);
    SetProgress(progress, 60);
    file.Write(kViewpoint);
    SetProgress(progress, 80);

    LineBuilder line;
    file.Write(kBodyStart);
    for (const Triangle_Index& t : object->TriangleIndices()) {
        line.Text("\t\t\t");
        line.Int(t.a);
        line.Text(", ");
        line.Int(t.c);
        line.Text(", ");
        line.Int(t.b);
        line.Text(", -1,\r\n");
        if (line.Full())
            line.Flush(file);
    }
    line.Flush(file);
    file.Write(animation ? kNamedCoordStart : kCoordStart);
    for (size_t i = 0; i < vertices; ++i)
        WritePoint(line, file, animation ? PosePoint(*object, *animation, 0, i) : object->ModelVertices()[i].position);
    line.Flush(file);
    file.Write(kTexCoordStart);
    for (const Screen_Vertex& v : object->ScreenVertices()) {
        line.Text("\t\t\t");
        line.Fixed(v.u);
        line.Text(" ");
        line.Fixed(1.0f - v.v);
        line.Text(",\r\n");
        if (line.Full())
            line.Flush(file);
    }
    line.Flush(file);
    file.Write(kGeometryEnd);

    file.Write(kImageStart);
    line.Int(width);
    line.Text(" ");
    line.Int(height);
    line.Text(" 3\r\n");
    line.Flush(file);
    // PixelTexture rows run from the bottom of the picture up, which is the
    // order the bitmap keeps them in memory.
    for (int row = 0; row < height; ++row)
        WriteImageRow(line, file, pixels.Row(row), width);
    file.Write(kImageEnd);
    file.Write(kAnchorTail);
    if (animation)
        WriteMotion(line, file, *object, *animation);
    SetProgress(progress, 90);
    return true;
}

bool CVrmlWriter::PrepareTexture(const CKXDib* texture, CKXDib& prepared)
{
    if (!texture || texture->IsEmpty())
        return false;
    return prepared.CopyFrom(*texture) && prepared.Resize(kTextureSize, kTextureSize);
}

int CVrmlWriter::ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture,
                              CProgressSink* progress, const CExportAnimation* animation)
{
    if (!object)
        return ERR_WRONG_ARGUMENT;
    SetProgress(progress, 0);
    if (const int status = CFileTarget::Check(path)) {
        EndProgress(progress);
        return status;
    }
    CKXDib prepared;
    CMemFile text;
    try {
        if (!PrepareTexture(texture, prepared) || !WriteVrml(text, object, &prepared, progress, animation)) {
            EndProgress(progress);
            return ERR_WRONG_ARGUMENT;
        }
    } catch (const std::bad_alloc&) {
        EndProgress(progress);
        return ERR_INSUFFICIENT_MEMORY;
    }
    // zlib's own file writer keeps the gzip header's marks; it checks
    // every write and the close.
    CZipPacker packer;
    const int status = CFileTarget::WriteVia(path, [&](const std::string& temporary) {
        errno = 0;
        if (packer.CompressToFile(text.GetBuffer(), text.GetLength(), temporary, kGzipLevel))
            return true;
        CFileFailure::RecordErrno(ERR_FILE_WRITE, path, errno ? errno : EIO);
        return false;
    });
    if (status == 0)
        SetProgress(progress, 100);
    EndProgress(progress);
    return status;
}

bool CVrmlWriter::ExportToMemory(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& packed,
                                 const CExportAnimation* animation)
{
    CKXDib prepared;
    CMemFile text;
    try {
        if (!PrepareTexture(texture, prepared) || !WriteVrml(text, object, &prepared, nullptr, animation))
            return false;
        std::optional<std::vector<uint8_t>> result = CZipPacker().CompressToMemory(text.GetBuffer(), text.GetLength(), kGzipLevel);
        if (!result)
            return false;
        packed = std::move(*result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
