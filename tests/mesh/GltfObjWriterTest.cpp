// SPDX-License-Identifier: GPL-3.0-or-later
// The glTF binary and OBJ exports of a small known head: what they hold,
// which way it faces, and the texture they carry.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/CExportAnimation.h"
#include "mesh/CExportMesh.h"
#include "mesh/CMorphTargets.h"
#include "mesh/CGltfWriter.h"
#include "mesh/CObjWriter.h"
#include "base/ErrorCodes.h"
#include "tests/mesh/ExportFixtures.h"
#include "tools/glb/GlbMesh.h"

using namespace export_fixtures;

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian 32-bit read: bytes 0x2C 0x00 0x00 0x00 give 44.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The two halves of a GLB: the parsed JSON chunk and the raw bytes of the binary chunk.
struct Glb {
    QJsonObject json;
    std::vector<uint8_t> bin;
};

// Splits a glTF binary file into its JSON and binary chunks.
Glb Split(const std::vector<uint8_t>& glb)
{
    Glb out;
    // A GLB starts with a 12-byte header whose total length sits at offset 8, then the JSON chunk
    // with its length at 12 and data at 20. Files shorter than two chunk headers, or whose stated
    // length disagrees, give an empty Glb that callers catch through json.isEmpty().
    if (glb.size() < 28 || U32(glb, 8) != glb.size())
        return out;
    const uint32_t jsonLength = U32(glb, 12);
    out.json = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(&glb[20]), int(jsonLength))).object();
    // The binary chunk header follows the JSON data directly: its length at bin, its data from bin
    // + 8. With jsonLength 100, the header starts at 120 and the data at 128.
    const size_t bin = 20 + jsonLength;
    out.bin.assign(glb.begin() + long(bin + 8), glb.begin() + long(bin + 8 + U32(glb, bin)));
    return out;
}

// An accessor's floats as a reader sees them: from its buffer view, zeros
// without one, then the sparse values put in.
std::vector<float> Floats(const Glb& glb, int index)
{
    const QJsonObject accessor = glb.json["accessors"].toArray()[index].toObject();
    const QJsonArray views = glb.json["bufferViews"].toArray();
    // VEC3 gives 3 floats per element, VEC4 gives 4, and any other type counts as 1.
    const int width = accessor["type"].toString() == "VEC3" ? 3 : accessor["type"].toString() == "VEC4" ? 4 : 1;
    // The buffer is zero-filled first, so an accessor with only sparse values starts from zeros,
    // as glTF defines.
    std::vector<float> out(size_t(accessor["count"].toInt()) * size_t(width), 0.0f);
    // Maps a buffer-view number to that view's first byte in the binary chunk. Elements are read
    // tightly packed from there.
    const auto bytes = [&](int view) { return &glb.bin[size_t(views[view].toObject()["byteOffset"].toInt())]; };
    if (accessor.contains("bufferView"))
        std::memcpy(out.data(), bytes(accessor["bufferView"].toInt()), out.size() * 4);
    if (accessor.contains("sparse")) {
        const QJsonObject sparse = accessor["sparse"].toObject();
        const QJsonObject indices = sparse["indices"].toObject();
        const uint8_t* at = bytes(indices["bufferView"].toInt());
        const float* values = reinterpret_cast<const float*>(bytes(sparse["values"].toObject()["bufferView"].toInt()));
        for (int n = 0; n < sparse["count"].toInt(); ++n) {
            uint32_t i = 0;
            // 5123 is glTF's unsigned short, so those indices take two bytes each. Any other type
            // is read as four bytes.
            if (indices["componentType"].toInt() == 5123) {
                uint16_t narrow;
                std::memcpy(&narrow, at + n * 2, 2);
                i = narrow;
            } else {
                std::memcpy(&i, at + n * 4, 4);
            }
            // Each sparse value replaces a whole element: with width 3 and index 7, it writes
            // out[21..23].
            for (int k = 0; k < width; ++k)
                out[i * size_t(width) + size_t(k)] = values[n * width + k];
        }
    }
    return out;
}

// The four pixels of a 2 x 2 picture, top row first, as 0xRRGGBB.
std::vector<uint32_t> Pixels(const QImage& image)
{
    std::vector<uint32_t> p;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            p.push_back(image.pixel(x, y) & 0xffffff);
    return p;
}

// FourColours in reading order: red, black, green, blue.
const std::vector<uint32_t> kFourColours { 0xff0000, 0x000000, 0x00ff00, 0x0000ff };

// Every triangle's corners run counter-clockwise seen from outside a convex
// body around the origin, and every normal points outward.
void ExpectFacingOut(const std::vector<float>& p, const std::vector<float>& n, const std::vector<uint32_t>& idx)
{
    // The centre is the average of all vertices. For the tetrahedron it is (0, -25, 0) in the
    // fixture's units, which lies inside the body.
    float centre[3] = { 0, 0, 0 };
    const size_t vertices = p.size() / 3;
    for (size_t i = 0; i < vertices; ++i)
        for (int k = 0; k < 3; ++k)
            centre[k] += p[i * 3 + size_t(k)] / float(vertices);
    for (size_t t = 0; t < idx.size(); t += 3) {
        const float* a = &p[idx[t] * 3];
        const float* b = &p[idx[t + 1] * 3];
        const float* c = &p[idx[t + 2] * 3];
        const float u[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
        const float v[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
        // (b - a) × (c - a) points out of the side from which a, b, c run counter-clockwise. A
        // positive dot product with a - centre therefore means the face is wound counter-clockwise
        // seen from outside. This holds only for convex bodies that contain their centre.
        const float cross[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
        const float out = cross[0] * (a[0] - centre[0]) + cross[1] * (a[1] - centre[1]) + cross[2] * (a[2] - centre[2]);
        EXPECT_GT(out, 0.0f) << "triangle " << t / 3;
    }
    for (size_t i = 0; i < vertices; ++i) {
        const float* v = &n[i * 3];
        // Normals must be unit length within 1e-6.
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0f, 1e-6f);
        // An outward normal has a positive dot product with its vertex's offset from the centre.
        const float out = v[0] * (p[i * 3] - centre[0]) + v[1] * (p[i * 3 + 1] - centre[1]) + v[2] * (p[i * 3 + 2] - centre[2]);
        EXPECT_GT(out, 0.0f) << "normal " << i;
    }
}

} // namespace

// The fixture is wound clockwise, yet ExpectFacingOut requires counter-clockwise, so the writer is
// expected to reverse the winding as well as rescale the head.
TEST(GltfWriter, HoldsTheHeadInMetresFacingOutWithItsTexture)
{
    const auto object = Tetrahedron();
    const CKXDib texture = FourColours();
    std::vector<uint8_t> glb;
    ASSERT_TRUE(CGltfWriter::Write(object.get(), &texture, glb));
    const Glb file = Split(glb);
    ASSERT_FALSE(file.json.isEmpty());
    EXPECT_EQ(file.json["asset"].toObject()["version"].toString(), "2.0");

    // Read back through the reader the tools use for head scans.
    const std::string path = Scratch("tetrahedron.glb");
    // The file is written out because GlbMesh::Read takes a path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(glb.data()), long(glb.size()));
    GlbMesh::Mesh mesh;
    ASSERT_EQ(GlbMesh::Read(path, mesh), "");
    // 4 vertices × 3 coordinates and 4 triangles × 3 corners, 12 of each.
    ASSERT_EQ(mesh.positions.size(), 12u);
    ASSERT_EQ(mesh.indices.size(), 12u);
    float low = 1e9f, high = -1e9f;
    // Starting at 1 with stride 3 visits only y. The 100-unit fixture height must come out as
    // kHeadHeight.
    for (size_t i = 1; i < mesh.positions.size(); i += 3) {
        low = std::min(low, mesh.positions[i]);
        high = std::max(high, mesh.positions[i]);
    }
    EXPECT_FLOAT_EQ(high - low, CExportMesh::kHeadHeight);
    // Texture coordinates keep the renderer's convention, which is glTF's.
    for (size_t i = 0; i < 4; ++i) {
        // UVs must match the object's exactly, with no v flip, unlike the OBJ check below.
        EXPECT_EQ(mesh.uvs[i * 2], object->ScreenVertices()[i].u);
        EXPECT_EQ(mesh.uvs[i * 2 + 1], object->ScreenVertices()[i].v);
    }
    const QJsonArray accessors = file.json["accessors"].toArray();
    const QJsonArray views = file.json["bufferViews"].toArray();
    // Accessor 1 is read as the normals. Its 48 bytes are 4 vertices × 3 floats × 4 bytes, taken
    // from the start of its view.
    const QJsonObject normals = views[accessors[1].toObject()["bufferView"].toInt()].toObject();
    std::vector<float> n(12);
    std::memcpy(n.data(), file.bin.data() + normals["byteOffset"].toInt(), 48);
    ExpectFacingOut(mesh.positions, n, mesh.indices);
    // The bounds readers check against the data.
    const QJsonArray min = accessors[0].toObject()["min"].toArray();
    const QJsonArray max = accessors[0].toObject()["max"].toArray();
    EXPECT_FLOAT_EQ(float(max[1].toDouble() - min[1].toDouble()), CExportMesh::kHeadHeight);

    const QJsonObject material = file.json["materials"].toArray()[0].toObject();
    EXPECT_EQ(material["pbrMetallicRoughness"].toObject()["baseColorTexture"].toObject()["index"].toInt(-1), 0);
    const QJsonObject image = file.json["images"].toArray()[0].toObject();
    EXPECT_EQ(image["mimeType"].toString(), "image/png");
    const QJsonObject imageView = views[image["bufferView"].toInt()].toObject();
    // The PNG is decoded straight from its buffer view inside the binary chunk.
    const QImage png = QImage::fromData(file.bin.data() + imageView["byteOffset"].toInt(), imageView["byteLength"].toInt(), "PNG");
    ASSERT_EQ(png.size(), QSize(2, 2));
    EXPECT_EQ(Pixels(png), kFourColours);
}

TEST(GltfWriter, WideIndicesOnlyWhenAVertexNumberReaches65535)
{
    const CKXDib texture = FourColours();
    for (const bool wide : { false, true }) {
        SCOPED_TRACE(wide ? "65,536 vertices" : "65,535 vertices");
        C3DObject object;
        // 16-bit indices (5123) are expected for 65,535 vertices and 32-bit (5125) for 65,536.
        const int vertices = wide ? 65536 : 65535;
        // Triangles of three points of their own, 65,535 vertices in all;
        // one more point is shared with two of the first triangle's corners.
        for (int k = 0; k < 21845; ++k) {
            const float a[5] = { float(k), 0, 0, 0, 0 }, b[5] = { float(k), 1, 0, 0, 0 }, c[5] = { float(k), 0, 1, 0, 0 };
            ASSERT_TRUE(object.AddTriangle(a, b, c));
        }
        if (wide) {
            // (0,0,0) and (0,1,0) repeat corners of the k = 0 triangle. The count asserted next
            // depends on those being merged, so only (-1,0,0) is new.
            const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 0, 1, 0, 0, 0 }, c[5] = { -1, 0, 0, 0, 0 };
            ASSERT_TRUE(object.AddTriangle(a, b, c));
        }
        ASSERT_EQ(object.ModelVertices().GetSize(), size_t(vertices));
        std::vector<uint8_t> glb;
        ASSERT_TRUE(CGltfWriter::Write(&object, &texture, glb));
        // Accessor 3 is read as the index accessor.
        const QJsonObject indices = Split(glb).json["accessors"].toArray()[3].toObject();
        EXPECT_EQ(indices["componentType"].toInt(), wide ? 5125 : 5123);
    }
}

TEST(GltfWriter, RefusesWhatHasNothingToShow)
{
    const auto object = Tetrahedron();
    const CKXDib texture = FourColours();
    const CKXDib empty;
    C3DObject noTriangles;
    const auto broken = Tetrahedron();
    // Vertex 9 does not exist on a four-vertex tetrahedron.
    broken->TriangleIndices()[2].b = 9;
    const auto nan = Tetrahedron();
    // A single NaN coordinate must be enough for a refusal.
    nan->ModelVertices()[1].position.y = std::nanf("");
    struct Case {
        const char* name;
        const C3DObject* object;
        const CKXDib* texture;
    } cases[] = {
        { "no object", nullptr, &texture },      { "no triangles", &noTriangles, &texture },
        { "index past the vertices", broken.get(), &texture }, { "not a number", nan.get(), &texture },
        { "no texture", object.get(), nullptr }, { "empty texture", object.get(), &empty },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> glb;
        // Each case must be refused both in memory and as a file, with ERR_WRONG_ARGUMENT.
        EXPECT_FALSE(CGltfWriter::Write(c.object, c.texture, glb));
        EXPECT_EQ(CGltfWriter::ExportToFile(Scratch("refused.glb"), c.object, c.texture), ERR_WRONG_ARGUMENT);
        EXPECT_FALSE(std::filesystem::exists(Scratch("refused.glb")));
    }
}

TEST(ObjWriter, WritesMeshMaterialAndTextureBesideEachOther)
{
    const auto object = Tetrahedron();
    const CKXDib texture = FourColours();
    struct Case {
        const char* target;
        const char* companion;  // stem of the .mtl and .png
    } cases[] = { { "tetrahedron.obj", "tetrahedron" }, { "my head.obj", "my_head" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string dir = Scratch(std::string("obj-") + c.companion);
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + c.target;
        // ExportToFile returns 0 on success.
        ASSERT_EQ(CObjWriter::ExportToFile(path, object.get(), &texture), 0);

        std::istringstream obj(ReadFile(path));
        std::vector<float> p, n, t;
        std::vector<uint32_t> faces;
        std::string line, mtllib;
        // A minimal OBJ reader: only v, vn, vt, mtllib and f lines are used, and all others are
        // skipped.
        while (std::getline(obj, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            float x, y, z;
            if (kind == "v" && words >> x >> y >> z)
                p.insert(p.end(), { x, y, z });
            else if (kind == "vn" && words >> x >> y >> z)
                n.insert(n.end(), { x, y, z });
            else if (kind == "vt" && words >> x >> y)
                t.insert(t.end(), { x, y });
            else if (kind == "mtllib")
                words >> mtllib;
            else if (kind == "f") {
                std::string corner;
                while (words >> corner) {
                    unsigned v = 0, vt = 0, vn = 0;
                    // Each face corner must be a full v/vt/vn triple sharing one 1-based index in
                    // the range 1 to 4. Subtracting 1 makes the indices 0-based for
                    // ExpectFacingOut.
                    ASSERT_EQ(std::sscanf(corner.c_str(), "%u/%u/%u", &v, &vt, &vn), 3);
                    EXPECT_TRUE(v == vt && v == vn && v >= 1 && v <= 4);
                    faces.push_back(v - 1);
                }
            }
        }
        ASSERT_EQ(p.size(), 12u);
        ASSERT_EQ(n.size(), 12u);
        ASSERT_EQ(t.size(), 8u);
        ASSERT_EQ(faces.size(), 12u);
        ExpectFacingOut(p, n, faces);
        // OBJ counts v from the bottom row.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(t[i * 2], object->ScreenVertices()[i].u);
            // OBJ stores 1 - v, so v 0.25 must appear as 0.75.
            EXPECT_FLOAT_EQ(t[i * 2 + 1], 1.0f - object->ScreenVertices()[i].v);
        }
        EXPECT_EQ(mtllib, std::string(c.companion) + ".mtl");
        const std::string mtl = ReadFile(dir + "/" + mtllib);
        // The newlines on both sides require map_Kd to stand on a line of its own, not as the
        // first line.
        EXPECT_NE(mtl.find("\nmap_Kd " + std::string(c.companion) + ".png\n"), std::string::npos);
        EXPECT_EQ(Pixels(QImage(QString::fromStdString(dir + "/" + c.companion + ".png"))), kFourColours);
    }
    // A wrong extension counts as a wrong argument, while a missing folder is reported as file not
    // found.
    EXPECT_EQ(CObjWriter::ExportToFile(Scratch("mesh.txt"), object.get(), &texture), ERR_WRONG_ARGUMENT);
    EXPECT_EQ(CObjWriter::ExportToFile(Scratch("gone") + "/x.obj", object.get(), &texture), ERR_FILE_NOTFOUND);
}

// The head scan with four keyframes: as it is, an effect at 60 %, two
// effects stacked, and a pose no effect makes (a vertex pulled out).
TEST(GltfWriter, MorphTargetsAndTheirWeightsRebuildEveryKeyframe)
{
    GlbMesh::Mesh scan;
    ASSERT_EQ(GlbMesh::Read(std::string(VT_TEST_DATA_DIR) + "/head/LeePerrySmith.glb", scan), "");
    C3DObject object;
    GlbMesh::Fill(scan, object);
    object.ComputeNormals();
    const CAlignedArray<Vektor_3>& base = object.BasePositions();
    const size_t vertices = base.GetSize();
    // Builds a pose as the base positions plus each listed effect's deltas scaled by its amount.
    // Effects are given by number.
    const auto pose = [&](std::initializer_list<std::pair<int, float>> effects) {
        CAlignedArray<Vektor_3> out;
        out.SetSize(vertices);
        for (size_t i = 0; i < vertices; ++i)
            out[i] = base[i];
        for (const auto& [effect, amount] : effects) {
            CAlignedArray<Vektor_3> d;
            object.EffectDeltas(effect, d);
            for (size_t i = 0; i < vertices; ++i)
                out[i] = { out[i].x + amount * d[i].x, out[i].y + amount * d[i].y, out[i].z + amount * d[i].z };
        }
        return out;
    };
    // egg is effect 4 at 0.6, and stacked is effect 10 at full strength plus effect 1 at 0.3.
    // pulled moves vertex 100 by 20 in z, which no mix of effects reproduces.
    const CAlignedArray<Vektor_3> plain = pose({}), egg = pose({ { 4, 0.6f } }), stacked = pose({ { 10, 1.0f }, { 1, 0.3f } });
    CAlignedArray<Vektor_3> pulled = pose({});
    pulled[100].z += 20;
    CAlignedArray<Vektor_3> camera, turned;
    camera.SetSize(2);
    // Each camera holds a position first and a rotation second. turned adds 90 about y.
    camera[0] = { 0, 0, 2600 };
    camera[1] = { 0, 0, 0 };
    turned.SetSize(2);
    turned[0] = { 0, 0, 2600 };
    turned[1] = { 0, 90, 0 };
    CExportAnimation animation;
    animation.steps = 2;
    // Keyframes 2, 5, 9 and 12, each stretched over two steps.
    animation.poses = { { 2, &plain, &camera }, { 5, &egg, &turned }, { 9, &stacked, &camera }, { 12, &pulled, &camera } };

    CGltfWriter::Motion motion;
    motion.animation = &animation;
    std::vector<uint8_t> bytes;
    const CKXDib texture = FourColours();
    ASSERT_TRUE(CGltfWriter::Write(&object, &texture, bytes, motion));
    const Glb glb = Split(bytes);
    const QJsonObject mesh = glb.json["meshes"].toArray()[0].toObject();
    const QJsonObject primitive = mesh["primitives"].toArray()[0].toObject();
    const QJsonArray targets = primitive["targets"].toArray();

    // The effects by name, then the pose they cannot make; all at rest.
    std::vector<std::string> names;
    // Target names are every effect name followed by "keyframe 12" for the pulled pose. With 21
    // targets, every weight row is 21 wide.
    for (const QJsonValue& name : mesh["extras"].toObject()["targetNames"].toArray())
        names.push_back(name.toString().toStdString());
    std::vector<std::string> expected = CMorphTargets::EffectNames();
    expected.push_back("keyframe 12");
    EXPECT_EQ(names, expected);
    ASSERT_EQ(targets.size(), 21);
    for (const QJsonValue& w : mesh["weights"].toArray())
        EXPECT_EQ(w.toDouble(), 0.0);
    EXPECT_TRUE(QJsonDocument(glb.json["asset"].toObject()).toJson().contains("light presets are not exported"));

    // The keyframes 0.1 s apart (two 50 ms steps), the first again at the end.
    const QJsonObject animationJson = glb.json["animations"].toArray()[0].toObject();
    const QJsonArray samplers = animationJson["samplers"].toArray();
    ASSERT_EQ(samplers.size(), 3);
    EXPECT_EQ(samplers[0].toObject()["interpolation"].toString(), "LINEAR");
    // Four keyframes plus the first repeated at the end give 5 times: 0, 0.1, 0.2, 0.3 and 0.4 s.
    const std::vector<float> times = Floats(glb, samplers[0].toObject()["input"].toInt());
    ASSERT_EQ(times.size(), 5u);
    for (size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], 0.1 * double(k), 1e-6);
    const std::vector<float> weights = Floats(glb, samplers[0].toObject()["output"].toInt());
    // Row-major weights: the weight of key k for target t is at k * 21 + t.
    ASSERT_EQ(weights.size(), 5u * 21u);

    // Each keyframe rebuilt from the base and the weighted targets, in metres.
    const std::vector<float> positions = Floats(glb, primitive["attributes"].toObject()["POSITION"].toInt());
    std::vector<std::vector<float>> deltas;
    bool someSparse = false;
    for (const QJsonValue& target : targets) {
        const int index = target.toObject()["POSITION"].toInt();
        someSparse = someSparse || glb.json["accessors"].toArray()[index].toObject().contains("sparse");
        // Floats applies the sparse values, so sparse and dense targets compare alike.
        deltas.push_back(Floats(glb, index));
    }
    // At least one target must be stored sparsely, which exercises Floats' sparse path.
    EXPECT_TRUE(someSparse);
    // The unit scale is derived from the first vertex's y, written position over source position.
    const float scale = positions[1] / base[0].y;
    const CAlignedArray<Vektor_3>* poses[] = { &plain, &egg, &stacked, &pulled, &plain };
    // For every key, base + Σ weight × delta must match the source pose times scale within 2e-5.
    // Key 4 is the plain head again, closing the loop.
    for (size_t key = 0; key < 5; ++key) {
        SCOPED_TRACE("key " + std::to_string(key));
        double worst = 0;
        for (size_t i = 0; i < vertices; ++i) {
            const float want[3] = { (*poses[key])[i].x, (*poses[key])[i].y, (*poses[key])[i].z };
            for (size_t k = 0; k < 3; ++k) {
                double at = positions[i * 3 + k];
                for (size_t t = 0; t < 21; ++t)
                    at += double(weights[key * 21 + t]) * deltas[t][i * 3 + k];
                worst = std::max(worst, std::fabs(at - double(want[k]) * scale));
            }
        }
        EXPECT_LT(worst, 2e-5);
    }
    // Key 1 uses column 4 at 0.6, and key 2 uses column 10 at 1 and column 1 at 0.3. Only key 3
    // uses column 20, the pulled pose.
    EXPECT_NEAR(weights[1 * 21 + 4], 0.6, 1e-4);
    EXPECT_NEAR(weights[2 * 21 + 10], 1.0, 1e-4);
    EXPECT_NEAR(weights[2 * 21 + 1], 0.3, 1e-4);
    EXPECT_EQ(weights[3 * 21 + 20], 1.0f);
    EXPECT_EQ(weights[2 * 21 + 20], 0.0f);

    // The camera at every step: a quarter turn about y at the second
    // keyframe moves it from +z to -x of the head.
    const std::vector<float> ticks = Floats(glb, samplers[1].toObject()["input"].toInt());
    // The camera has a sample at every step: 4 keyframes × 2 steps, plus 1 closing sample.
    EXPECT_EQ(ticks.size(), 4u * 2u + 1u);
    const std::vector<float> moves = Floats(glb, samplers[1].toObject()["output"].toInt());
    // moves holds one position per sample, 3 floats each. Sample 0 is at +z, 2600 × scale. Sample
    // 2, the second keyframe after two steps, has turned to -x with z at 0.
    EXPECT_NEAR(moves[2], 2600 * scale, 1e-4);
    EXPECT_NEAR(moves[2 * 3 + 0], -2600 * scale, 1e-4);
    EXPECT_NEAR(moves[2 * 3 + 2], 0, 1e-4);
}
