// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the first triangle primitive of a glTF 2.0 binary file (positions,
// first texture coordinates, 16- or 32-bit indices) into a C3DObject, for
// the benchmarks, the tests and vtptool's import. Not part of the program:
// it exists so a real head scan can stand in for a built head. Every
// offset and count is checked against the file before it is read.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "model/C3DObject.h"

namespace GlbMesh {

struct Mesh {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> uvs;        // u, v per vertex (glTF: image row = (1 - v) x height)
    std::vector<uint32_t> indices;
};

namespace detail {

inline uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The accessor's elements as floats (component type 5126) or integers
// (5121, 5123, 5125); false when anything lies outside the binary chunk.
inline bool ReadAccessor(const QJsonObject& root, int index, const std::vector<uint8_t>& bin, int components,
                         std::vector<float>* floats, std::vector<uint32_t>* ints)
{
    const QJsonArray accessors = root["accessors"].toArray();
    const QJsonArray views = root["bufferViews"].toArray();
    if (index < 0 || index >= accessors.size())
        return false;
    const QJsonObject acc = accessors[index].toObject();
    const int viewIndex = acc["bufferView"].toInt(-1);
    if (viewIndex < 0 || viewIndex >= views.size())
        return false;
    const QJsonObject view = views[viewIndex].toObject();
    const int type = acc["componentType"].toInt();
    const int size = type == 5126 || type == 5125 ? 4 : type == 5123 ? 2 : type == 5121 ? 1 : 0;
    if (size == 0 || (floats && type != 5126) || (ints && type == 5126))
        return false;
    const double count = acc["count"].toDouble(-1);
    const double offset = view["byteOffset"].toDouble(0) + acc["byteOffset"].toDouble(0);
    const double stride = view["byteStride"].toDouble(double(size * components));
    if (count < 0 || count > 1e8 || offset < 0 || stride < size * components)
        return false;
    if (count > 0 && offset + stride * (count - 1) + size * components > double(bin.size()))
        return false;
    const size_t n = size_t(count);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = bin.data() + size_t(offset) + i * size_t(stride);
        for (int c = 0; c < components; ++c, p += size) {
            if (floats) {
                float f;
                std::memcpy(&f, p, 4);
                floats->push_back(f);
            } else {
                uint32_t v = size == 4 ? U32(p) : size == 2 ? uint32_t(p[0] | p[1] << 8) : p[0];
                ints->push_back(v);
            }
        }
    }
    return true;
}

} // namespace detail

// Empty error text on success.
inline std::string Read(const std::string& path, Mesh& mesh)
{
    std::vector<uint8_t> file;
    if (CInputFile::Read(path, CInputFile::kMeshLimit, file) != 0)
        return CFileFailure::Last().Text();
    if (file.size() < 20 || std::memcmp(file.data(), "glTF", 4) != 0 || detail::U32(&file[4]) != 2)
        return "not a glTF 2.0 binary file";
    const uint32_t jsonLength = detail::U32(&file[12]);
    if (detail::U32(&file[16]) != 0x4E4F534A || jsonLength > file.size() - 20)
        return "the JSON chunk is missing or too long";
    const size_t binStart = 20 + size_t(jsonLength);
    if (file.size() - binStart < 8 || detail::U32(&file[binStart + 4]) != 0x004E4942)
        return "the binary chunk is missing";
    const uint32_t binLength = detail::U32(&file[binStart]);
    if (binLength > file.size() - binStart - 8)
        return "the binary chunk is too long";
    const std::vector<uint8_t> bin(file.begin() + long(binStart + 8), file.begin() + long(binStart + 8 + binLength));
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(&file[20]), int(jsonLength)));
    if (!doc.isObject())
        return "the JSON chunk does not parse";
    const QJsonObject root = doc.object();
    const QJsonObject prim = root["meshes"].toArray().at(0).toObject()["primitives"].toArray().at(0).toObject();
    const QJsonObject attrs = prim["attributes"].toObject();
    mesh = Mesh {};
    if (!detail::ReadAccessor(root, attrs["POSITION"].toInt(-1), bin, 3, &mesh.positions, nullptr))
        return "no readable positions";
    if (!detail::ReadAccessor(root, attrs["TEXCOORD_0"].toInt(-1), bin, 2, &mesh.uvs, nullptr))
        mesh.uvs.assign(mesh.positions.size() / 3 * 2, 0.0f);
    if (!detail::ReadAccessor(root, prim["indices"].toInt(-1), bin, 1, nullptr, &mesh.indices))
        return "no readable indices";
    const size_t vertices = mesh.positions.size() / 3;
    if (mesh.uvs.size() / 2 != vertices)
        return "texture coordinates and positions differ in count";
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    for (uint32_t i : mesh.indices) {
        if (i >= vertices)
            return "an index names no vertex";
    }
    return {};
}

// Fills the object with the mesh scaled to the given height (the head of
// a built project is about 500 units tall), centred, y up, texture v
// turned to the renderer's top-down convention, corners in our winding;
// normals computed.
inline void Fill(const Mesh& mesh, C3DObject& object, float height = 500.0f)
{
    object.Clear();
    float lo[3] = { 1e30f, 1e30f, 1e30f }, hi[3] = { -1e30f, -1e30f, -1e30f };
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], mesh.positions[i]);
        hi[i % 3] = std::max(hi[i % 3], mesh.positions[i]);
    }
    const float scale = hi[1] > lo[1] ? height / (hi[1] - lo[1]) : 1.0f;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        float corner[3][5];
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t + size_t(k)];
            for (int c = 0; c < 3; ++c)
                corner[k][c] = (mesh.positions[i * 3 + uint32_t(c)] - (lo[c] + hi[c]) * 0.5f) * scale;
            corner[k][3] = mesh.uvs[i * 2];
            corner[k][4] = 1.0f - mesh.uvs[i * 2 + 1];
        }
        // glTF faces the viewer counter-clockwise; our meshes (drawn with
        // counter-clockwise triangles culled) face the viewer clockwise.
        object.AddTriangle(corner[0], corner[2], corner[1]);
    }
    object.ComputeNormals();
}

} // namespace GlbMesh
