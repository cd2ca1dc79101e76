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
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/CExportMesh.h"
#include "mesh/CGltfWriter.h"
#include "mesh/CObjWriter.h"
#include "base/ErrorCodes.h"
#include "tests/mesh/ExportFixtures.h"
#include "tools/glb/GlbMesh.h"

using namespace export_fixtures;

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

struct Glb {
    QJsonObject json;
    std::vector<uint8_t> bin;
};

// Splits a glTF binary file into its JSON and binary chunks.
Glb Split(const std::vector<uint8_t>& glb)
{
    Glb out;
    if (glb.size() < 28 || U32(glb, 8) != glb.size())
        return out;
    const uint32_t jsonLength = U32(glb, 12);
    out.json = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(&glb[20]), int(jsonLength))).object();
    const size_t bin = 20 + jsonLength;
    out.bin.assign(glb.begin() + long(bin + 8), glb.begin() + long(bin + 8 + U32(glb, bin)));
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

const std::vector<uint32_t> kFourColours { 0xff0000, 0x000000, 0x00ff00, 0x0000ff };

// Every triangle's corners run counter-clockwise seen from outside a convex
// body around the origin, and every normal points outward.
void ExpectFacingOut(const std::vector<float>& p, const std::vector<float>& n, const std::vector<uint32_t>& idx)
{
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
        const float cross[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
        const float out = cross[0] * (a[0] - centre[0]) + cross[1] * (a[1] - centre[1]) + cross[2] * (a[2] - centre[2]);
        EXPECT_GT(out, 0.0f) << "triangle " << t / 3;
    }
    for (size_t i = 0; i < vertices; ++i) {
        const float* v = &n[i * 3];
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0f, 1e-6f);
        const float out = v[0] * (p[i * 3] - centre[0]) + v[1] * (p[i * 3 + 1] - centre[1]) + v[2] * (p[i * 3 + 2] - centre[2]);
        EXPECT_GT(out, 0.0f) << "normal " << i;
    }
}

} // namespace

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
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(glb.data()), long(glb.size()));
    GlbMesh::Mesh mesh;
    ASSERT_EQ(GlbMesh::Read(path, mesh), "");
    ASSERT_EQ(mesh.positions.size(), 12u);
    ASSERT_EQ(mesh.indices.size(), 12u);
    float low = 1e9f, high = -1e9f;
    for (size_t i = 1; i < mesh.positions.size(); i += 3) {
        low = std::min(low, mesh.positions[i]);
        high = std::max(high, mesh.positions[i]);
    }
    EXPECT_FLOAT_EQ(high - low, CExportMesh::kHeadHeight);
    // Texture coordinates keep the renderer's convention, which is glTF's.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.uvs[i * 2], object->ScreenVertices()[i].u);
        EXPECT_EQ(mesh.uvs[i * 2 + 1], object->ScreenVertices()[i].v);
    }
    const QJsonArray accessors = file.json["accessors"].toArray();
    const QJsonArray views = file.json["bufferViews"].toArray();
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
        const int vertices = wide ? 65536 : 65535;
        // Triangles of three points of their own, 65,535 vertices in all;
        // one more point is shared with two of the first triangle's corners.
        for (int k = 0; k < 21845; ++k) {
            const float a[5] = { float(k), 0, 0, 0, 0 }, b[5] = { float(k), 1, 0, 0, 0 }, c[5] = { float(k), 0, 1, 0, 0 };
            ASSERT_TRUE(object.AddTriangle(a, b, c));
        }
        if (wide) {
            const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 0, 1, 0, 0, 0 }, c[5] = { -1, 0, 0, 0, 0 };
            ASSERT_TRUE(object.AddTriangle(a, b, c));
        }
        ASSERT_EQ(object.ModelVertices().GetSize(), size_t(vertices));
        std::vector<uint8_t> glb;
        ASSERT_TRUE(CGltfWriter::Write(&object, &texture, glb));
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
    broken->TriangleIndices()[2].b = 9;
    const auto nan = Tetrahedron();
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
        ASSERT_EQ(CObjWriter::ExportToFile(path, object.get(), &texture), 0);

        std::istringstream obj(ReadFile(path));
        std::vector<float> p, n, t;
        std::vector<uint32_t> faces;
        std::string line, mtllib;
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
            EXPECT_FLOAT_EQ(t[i * 2 + 1], 1.0f - object->ScreenVertices()[i].v);
        }
        EXPECT_EQ(mtllib, std::string(c.companion) + ".mtl");
        const std::string mtl = ReadFile(dir + "/" + mtllib);
        EXPECT_NE(mtl.find("\nmap_Kd " + std::string(c.companion) + ".png\n"), std::string::npos);
        EXPECT_EQ(Pixels(QImage(QString::fromStdString(dir + "/" + c.companion + ".png"))), kFourColours);
    }
    EXPECT_EQ(CObjWriter::ExportToFile(Scratch("mesh.txt"), object.get(), &texture), ERR_WRONG_ARGUMENT);
    EXPECT_EQ(CObjWriter::ExportToFile(Scratch("gone") + "/x.obj", object.get(), &texture), ERR_FILE_NOTFOUND);
}
