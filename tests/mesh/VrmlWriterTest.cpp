// SPDX-License-Identifier: GPL-3.0-or-later
// The VRML97 world: its exact text, the texture at 256 x 256, refusals, and
// the file export with its checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container/CZipPacker.h"
#include "base/CFileTarget.h"
#include "mesh/CExportAnimation.h"
#include "mesh/CMemFile.h"
#include "mesh/CVrmlWriter.h"
#include "image/CBitmapProcessor.h"
#include "base/CProgressSink.h"
#include "base/ErrorCodes.h"
#include "tests/mesh/ExportFixtures.h"

using namespace export_fixtures;

namespace {

// Builds the string from the buffer and its length, so the text needs no terminating zero and may
// be empty.
std::string Text(const CMemFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());
}

// Writes into a fresh memory file and returns its text even when WriteVrml fails. This lets the
// refusal cases check that nothing at all reached the file. The optional ok receives the writer's
// own result.
std::string Write(const C3DObject* object, const CKXDib* texture, bool* ok = nullptr)
{
    CMemFile file;
    const bool written = CVrmlWriter::WriteVrml(file, object, texture);
    if (ok)
        *ok = written;
    return Text(file);
}

// Stores every SetPos value in call order, so tests can compare the whole sequence. hidden turns
// true once Show(false) is called.
struct ProgressRecorder : CProgressSink {
    std::vector<int> positions;
    bool hidden = false;
    void SetPos(int pos) override { positions.push_back(pos); }
    void Show(bool visible) override { hidden = !visible; }
};

// The text shared by every world between the header line and the first Anchor. Lines end in CRLF
// as in the rest of the output.
const char* const kWorldInfoAndViewpoint =
    "WorldInfo {\r\n"
    "\ttitle \"\r\n"
    "\t\tHead model made with VTPlus\r\n"
    "\t\tfrom a front and a side photograph.\r\n"
    "\r\n"
    "\t\tMesh and texture as shown when the world was exported.\r\n"
    "\t\"\r\n"
    "}\r\n"
    "\r\n"
    "Viewpoint { position 0 0 1500 \r\n"
    "\tfieldOfView 0.38 }\r\n";

} // namespace

// Pins the complete output for the fixture triangle. The corner order is written a, c, b. Each
// texture v is written as 1 - v. The 2 x 2 image lists its bottom row first, each pixel as a
// hexadecimal RGB value.
TEST(VrmlWriter, OneTriangleGivesTheWholeWorld)
{
    const auto object = OneTriangle();
    const CKXDib texture = FourColours();
    const std::string expected = std::string("#VRML V2.0 utf8 Vultora\r\n\r\n") + kWorldInfoAndViewpoint
        + "Anchor { children\r\nShape\r\n{\r\n\tgeometry\r\n\tIndexedFaceSet\r\n\t\r\n{\r\n"
          "\t\tcoordIndex [\r\n"
          "\t\t\t0, 2, 1, -1,\r\n"          // a, c, b
          "\t\t]\r\n"
          "\t\tcoord Coordinate { point [\r\n"
          "\t\t\t0.000000 0.000000 0.000000,\r\n"
          "\t\t\t1.000000 0.000000 0.000000,\r\n"
          "\t\t\t0.000000 1.000000 0.000000,\r\n"
          "\t\t\t]\r\n\t\t}\r\n"
          "\t\ttexCoord TextureCoordinate\r\n\t\t{\r\n\t\t\tpoint [\r\n"
          "\t\t\t0.000000 0.750000,\r\n"       // v 0.25 -> 1 - v
          "\t\t\t1.000000 0.500000,\r\n"
          "\t\t\t0.500000 0.000000,\r\n"
          "\t\t\t]\r\n\t\t}\r\n\t}\r\n"
          "appearance Appearance { texture PixelTexture { image 2 2 3\r\n"
          "0xff00 0xff \r\n"                   // bottom row first: green, blue
          "0xff0000 0x0 \r\n"                  // then the top: red, black
          "}\r\n}\r\n}\r\n"
          "url\t\"https://www.web3d.org/documents/specifications/14772/V2.0/\"  "
          "description\t\"About VRML97, the format of this head model\" parameter \"\"}";
    bool ok = false;
    EXPECT_EQ(Write(object.get(), &texture, &ok), expected);
    EXPECT_TRUE(ok);
}

TEST(VrmlWriter, WritesTheMorphedPositionsInPrintfNotation)
{
    const auto object = OneTriangle();
    // A shape effect moves the model vertices; the base positions stay.
    object->ModelVertices()[1].position = { -2.5f, 1234.5678f, 1e-7f };
    object->ModelVertices()[2].position = { -0.0000004f, 1e9f, -3.14159274f };
    // Gives the flipped coordinate 1 - 0.1 = 0.9, printed as 0.900000, on the line after this
    // vertex's u of 0.5.
    object->ScreenVertices()[2].v = 0.1f;
    const CKXDib texture = FourColours();
    const std::string text = Write(object.get(), &texture);
    for (const char* line : { "\t\t\t-2.500000 1234.567749 0.000000,\r\n",
                              "\t\t\t-0.000000 1000000000.000000 -3.141593,\r\n",
                              "\t\t\t0.500000 0.900000,\r\n" }) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(line), std::string::npos);
    }
}

TEST(VrmlWriter, NumbersMatchPrintfOverTheWholeFloatRange)
{
    // Points spread over many magnitudes, both signs, and halfway cases of
    // the sixth decimal; each line must read exactly as printf writes it.
    auto object = std::make_unique<C3DObject>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    // Exponents from -12 to 30 with a mantissa in [-1, 1) give magnitudes from far below the sixth
    // decimal up to about 1e9.
    std::uniform_int_distribution<int> exponent(-12, 30);
    for (int i = 0; i < 600; ++i) {
        float c[3][5];
        for (auto& corner : c) {
            for (int k = 0; k < 3; ++k)
                corner[k] = std::ldexp(mantissa(random), exponent(random));
            // Multiples of 0.0000005 put u near the point where the sixth decimal rounds.
            corner[3] = float(i % 7) * 0.0000005f;  // u: ties at the last printed digit
            corner[4] = mantissa(random);
        }
        object->AddTriangle(c[0], c[1], c[2]);
    }
    const CKXDib texture = FourColours();
    const std::string text = Write(object.get(), &texture);
    std::string expected;
    char line[256];
    // The expected points come from the object's own vertex list after AddTriangle. Shared corners
    // therefore appear once, in the order they were added.
    for (const Original_Vertex& v : object->ModelVertices()) {
        std::snprintf(line, sizeof line, "\t\t\t%f %f %f,\r\n", v.position.x, v.position.y, v.position.z);
        expected += line;
    }
    const size_t points = text.find("coord Coordinate { point [\r\n");
    ASSERT_NE(points, std::string::npos);
    // 28 is the length of the searched header including its CRLF, so the comparison starts at the
    // first point line.
    EXPECT_EQ(text.compare(points + 28, expected.size(), expected), 0);
    expected.clear();
    for (const Screen_Vertex& v : object->ScreenVertices()) {
        // Applies the same 1 - v flip as the writer, computed in float so that printf sees the
        // same value.
        std::snprintf(line, sizeof line, "\t\t\t%f %f,\r\n", v.u, 1.0f - v.v);
        expected += line;
    }
    // Only the texture coordinate block has "point [" directly after three tabs, because the
    // coordinate block has it after "Coordinate { ". 12 is that header's length.
    const size_t texCoords = text.find("\t\t\tpoint [\r\n");
    ASSERT_NE(texCoords, std::string::npos);
    EXPECT_EQ(text.compare(texCoords + 12, expected.size(), expected), 0);
}

TEST(VrmlWriter, ProgressFollowsTheFourSections)
{
    const auto object = OneTriangle();
    const CKXDib texture = FourColours();
    CMemFile file;
    ProgressRecorder progress;
    ASSERT_TRUE(CVrmlWriter::WriteVrml(file, object.get(), &texture, &progress));
    // WriteVrml alone reports one position per section and never reports 0 or 100. Those two come
    // from ExportToFile, as the export test shows.
    EXPECT_EQ(progress.positions, (std::vector<int> { 40, 60, 80, 90 }));
}

TEST(VrmlWriter, RefusesWithoutWritingAnything)
{
    const auto object = OneTriangle();
    const CKXDib texture = FourColours();
    const CKXDib empty;
    const auto broken = OneTriangle();
    // The triangle has only vertices 0 to 2, so index 3 points past them.
    broken->TriangleIndices()[0].c = 3;  // no such vertex
    const auto fewTexCoords = OneTriangle();
    // Vertex 2 keeps its position but loses its texture coordinate.
    fewTexCoords->ScreenVertices().SetSize(2);
    struct Case {
        const char* name;
        const C3DObject* object;
        const CKXDib* texture;
    } cases[] = {
        { "no object", nullptr, &texture },
        { "no texture", object.get(), nullptr },
        { "empty texture", object.get(), &empty },
        { "index past the vertices", broken.get(), &texture },
        { "index past the texture coordinates", fewTexCoords.get(), &texture },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        // An empty result means each input is checked before the first byte is written, not merely
        // that the write stopped partway.
        EXPECT_EQ(Write(c.object, c.texture, &ok), "");
        EXPECT_FALSE(ok);
    }
}

// The rows of the PixelTexture, from the line after "image ..." to the
// closing braces.
static std::vector<std::string> ImageRows(const std::string& text, const std::string& header)
{
    // Returns no rows when the header is missing. Otherwise it collects each CRLF-terminated line
    // up to the three closing braces that come before url.
    std::vector<std::string> rows;
    size_t at = text.find(header);
    if (at == std::string::npos)
        return rows;
    at += header.size();
    const size_t end = text.find("}\r\n}\r\n}\r\nurl", at);
    while (at < end) {
        const size_t eol = text.find("\r\n", at);
        rows.push_back(text.substr(at, eol - at));
        at = eol + 2;
    }
    return rows;
}

static std::string Repeat(const std::string& entry, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += entry;
    return s;
}

TEST(VrmlWriter, TextureOfAnySizeOrDepthTravelsAt256)
{
    const auto object = OneTriangle();
    // Four colours blown up: each quadrant 128 x 128, bottom rows first.
    {
        const CKXDib texture = FourColours();
        CKXDib prepared;
        ASSERT_TRUE(CVrmlWriter::PrepareTexture(&texture, prepared));
        const auto rows = ImageRows(Write(object.get(), &prepared), "image 256 256 3\r\n");
        ASSERT_EQ(rows.size(), 256u);
        // Row 0 is the bottom of the picture. Each 2 x 2 pixel becomes a 128 x 128 block, so green
        // fills the left half and blue the right.
        EXPECT_EQ(rows[0], Repeat("0xff00 ", 128) + Repeat("0xff ", 128));
        EXPECT_EQ(rows[127], rows[0]);
        EXPECT_EQ(rows[128], Repeat("0xff0000 ", 128) + Repeat("0x0 ", 128));
        EXPECT_EQ(rows[255], rows[128]);
    }
    // One colour at other sizes and depths: 65,536 entries of it.
    for (const int size : { 1, 100, 256, 301 }) {
        for (const int depth : { 24, 32 }) {
            SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(size) + " at " + std::to_string(depth));
            // The pixel step is depth / 8, which is 3 or 4 bytes. Bytes are stored blue, green,
            // red, so each entry must read 0x123456. The fourth byte at depth 32 is left as it is.
            CKXDib texture(size, size, depth);
            for (int y = 0; y < size; ++y) {
                uint8_t* p = texture.GetRow(y);
                for (int x = 0; x < size; ++x, p += depth / 8) {
                    p[0] = 0x56;  // blue, green, red
                    p[1] = 0x34;
                    p[2] = 0x12;
                }
            }
            CKXDib prepared;
            ASSERT_TRUE(CVrmlWriter::PrepareTexture(&texture, prepared));
            // Preparing the texture scales it but keeps its bit depth.
            EXPECT_EQ(prepared.GetBitsPerPixel(), depth);
            const auto rows = ImageRows(Write(object.get(), &prepared), "image 256 256 3\r\n");
            ASSERT_EQ(rows.size(), 256u);
            const std::string expected = Repeat("0x123456 ", 256);
            // Sizes both below and above 256 must still yield exactly 256 rows, all equal.
            EXPECT_EQ(std::count(rows.begin(), rows.end(), expected), 256);
        }
    }
}

TEST(VrmlWriter, ExportWritesTheGzipFileWithTheTextureAt256)
{
    const auto object = OneTriangle();
    const CKXDib texture = FourColours();
    const std::string path = Scratch("world.wrl");
    ProgressRecorder progress;
    // A return of 0 means success. Progress starts at 0, passes through the four writer positions
    // and ends at 100, and the sink is hidden afterwards.
    ASSERT_EQ(CVrmlWriter::ExportToFile(path, object.get(), &texture, &progress), 0);
    EXPECT_EQ(progress.positions, (std::vector<int> { 0, 40, 60, 80, 90, 100 }));
    EXPECT_TRUE(progress.hidden);

    CKXDib prepared;
    ASSERT_TRUE(CVrmlWriter::PrepareTexture(&texture, prepared));
    // The file must hold the text for the prepared 256 x 256 texture, so the export does the
    // preparing itself.
    const std::string expected = Write(object.get(), &prepared);
    const std::string file = ReadFile(path);
    ASSERT_GT(file.size(), 10u);
    // 0x1f 0x8b is the gzip magic number. Byte 8 is the extra flags byte, where 0 marks neither
    // the fastest nor the best compression.
    EXPECT_EQ(uint8_t(file[0]), 0x1f);
    EXPECT_EQ(uint8_t(file[1]), 0x8b);
    EXPECT_EQ(uint8_t(file[8]), 0);  // the gzip header marks neither the fastest nor the best level
    EXPECT_EQ(ReadGzip(path), expected);

    // The mail attachment carries the same text.
    std::vector<uint8_t> packed;
    ASSERT_TRUE(CVrmlWriter::ExportToMemory(object.get(), &texture, packed));
    const auto unpacked = CZipPacker().Unpack(packed.data(), packed.size());
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), expected);
    // The in-memory export refuses a missing texture, just as the file export does.
    EXPECT_FALSE(CVrmlWriter::ExportToMemory(object.get(), nullptr, packed));
}

TEST(VrmlWriter, ExportFailuresLeaveAnEarlierFileAlone)
{
    const auto object = OneTriangle();
    const CKXDib texture = FourColours();
    const std::string path = Scratch("kept.wrl");
    // Each failure below must leave this content in place.
    std::ofstream(path) << "earlier world";
    const std::string directory = Scratch("a directory.wrl");
    std::filesystem::create_directory(directory);

    EXPECT_EQ(CVrmlWriter::ExportToFile(path, nullptr, &texture), ERR_WRONG_ARGUMENT);
    EXPECT_EQ(CVrmlWriter::ExportToFile(path, object.get(), nullptr), ERR_WRONG_ARGUMENT);
    // A parent directory that does not exist is reported as not found, not as a write failure.
    EXPECT_EQ(CVrmlWriter::ExportToFile(Scratch("missing") + "/world.wrl", object.get(), &texture), ERR_FILE_NOTFOUND);
    // The compressed file cannot take the place of a directory.
    EXPECT_EQ(CVrmlWriter::ExportToFile(directory, object.get(), &texture), ERR_FILE_WRITE);
    EXPECT_EQ(ReadFile(path), "earlier world");
    // Nothing half-written stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST(ExportTarget, ChecksWritabilityThenFreeSpace)
{
    const std::string path = Scratch("checked.wrl");
    EXPECT_EQ(CFileTarget::Check(path), 0);
    // No disk can hold ULLONG_MAX - 1 bytes, so only the free-space check can produce this result.
    EXPECT_EQ(CFileTarget::Check(path, ULLONG_MAX - 1), ERR_INSUFFICIENT_DISKSPACE);
    // With a missing directory, the not-found error wins over the impossible size: writability is
    // checked first.
    EXPECT_EQ(CFileTarget::Check(Scratch("missing") + "/x.wrl", ULLONG_MAX - 1), ERR_FILE_NOTFOUND);
    // Checking creates no file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(VrmlWriter, AnimatedWorldPlaysThePosesInALoop)
{
    const auto object = OneTriangle();
    const CKXDib texture = FourColours();
    // The second pose holds two vertices only: the third stays where the
    // object has it.
    CAlignedArray<Vektor_3> first, second;
    first.SetSize(3);
    first[0] = { 0, 0, 0 };
    first[1] = { 2, 0, 0 };
    first[2] = { 0, 2, 0 };
    second.SetSize(2);
    second[0] = { 0, 0, 1 };
    second[1] = { 1, 0, 1 };
    CExportAnimation animation;
    // steps is 3 per transition. Two poses played in a loop give two transitions of 0.15 s, so the
    // cycleInterval is 0.3.
    animation.poses = { { 1, &first, nullptr }, { 4, &second, nullptr } };
    animation.steps = 3;  // 0.15 s from one pose to the next
    CMemFile file;
    ASSERT_TRUE(CVrmlWriter::WriteVrml(file, object.get(), &texture, nullptr, &animation));
    const std::string text(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());

    // The still world is the animated one's start, the coordinates named and
    // at the first pose.
    bool ok = false;
    const std::string still = Write(object.get(), &texture, &ok);
    const size_t coords = still.find("\t\tcoord Coordinate { point [\r\n");
    ASSERT_NE(coords, std::string::npos);
    // Everything before the coordinates matches the still world. Only the animated world names its
    // coordinates and appends the clock, the interpolator and the routes.
    EXPECT_EQ(text.substr(0, coords), still.substr(0, coords));
    EXPECT_NE(text.find("\t\tcoord DEF HeadShape Coordinate { point [\r\n"
                        "\t\t\t0.000000 0.000000 0.000000,\r\n"
                        "\t\t\t2.000000 0.000000 0.000000,\r\n"
                        "\t\t\t0.000000 2.000000 0.000000,\r\n"),
              std::string::npos);
    // The still world defines no names.
    EXPECT_EQ(still.find("DEF"), std::string::npos);

    const size_t tail = text.find("parameter \"\"}");
    ASSERT_NE(tail, std::string::npos);
    // 13 is the length of the searched tail. The keys 0, 0.5 and 1 hold the first pose, then the
    // second, then the first again to close the loop. The third vertex of the second pose falls
    // back to the object's own (0, 1, 0).
    EXPECT_EQ(text.substr(tail + 13),
              "\r\nDEF Clock TimeSensor { cycleInterval 0.3 loop TRUE }\r\n"
              "DEF Motion CoordinateInterpolator {\r\n"
              "\tkey [ 0, 0.5, 1 ]\r\n"
              "\tkeyValue [\r\n"
              "\t\t\t0.000000 0.000000 0.000000,\r\n\t\t\t2.000000 0.000000 0.000000,\r\n"
              "\t\t\t0.000000 2.000000 0.000000,\r\n"
              "\t\t\t0.000000 0.000000 1.000000,\r\n\t\t\t1.000000 0.000000 1.000000,\r\n"
              "\t\t\t0.000000 1.000000 0.000000,\r\n"
              "\t\t\t0.000000 0.000000 0.000000,\r\n\t\t\t2.000000 0.000000 0.000000,\r\n"
              "\t\t\t0.000000 2.000000 0.000000,\r\n"
              "\t]\r\n}\r\n"
              "ROUTE Clock.fraction_changed TO Motion.set_fraction\r\n"
              "ROUTE Motion.value_changed TO HeadShape.set_point\r\n");

    // No poses: the still world.
    CExportAnimation none;
    CMemFile plain;
    // An animation with no poses produces exactly the still world.
    ASSERT_TRUE(CVrmlWriter::WriteVrml(plain, object.get(), &texture, nullptr, &none));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.GetBuffer()), plain.GetLength()), still);
}
