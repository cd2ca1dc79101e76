// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CGltfWriter.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "mesh/CExportMesh.h"
#include "base/CFileTarget.h"
#include "mesh/CExportTexture.h"
#include "base/ErrorCodes.h"

namespace {

// glTF's numbers for component types, buffer targets and sampler settings.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kClampToEdge = 33071;

// Nine significant digits bring a float back bit for bit, which the
// accessors' bounds need: readers compare them with the data.
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

std::string Vec3(const float* v)
{
    return "[" + Number(v[0]) + "," + Number(v[1]) + "," + Number(v[2]) + "]";
}

void Align4(std::vector<uint8_t>& bytes, uint8_t fill)
{
    while (bytes.size() % 4)
        bytes.push_back(fill);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The binary chunk is built view by view; each view starts on a 4-byte
// boundary, as accessors of floats and indices need.
struct BinaryChunk {
    std::vector<uint8_t> bytes;
    std::string views;

    int Add(const void* data, size_t length, int target)
    {
        Align4(bytes, 0);
        const size_t offset = bytes.size();
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + length);
        if (!views.empty())
            views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(length);
        if (target)
            views += ",\"target\":" + std::to_string(target);
        views += "}";
        return count++;
    }
    int count = 0;
};

} // namespace

bool CGltfWriter::Write(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& glb)
{
    CExportMesh mesh;
    CExportTexture pixels;
    std::vector<uint8_t> png;
    if (!mesh.Build(object) || !pixels.Set(texture) || !pixels.EncodePng(png))
        return false;
    const size_t vertices = mesh.VertexCount();

    BinaryChunk bin;
    const int positionView = bin.Add(mesh.Positions().data(), mesh.Positions().size() * 4, kArrayBuffer);
    const int normalView = bin.Add(mesh.Normals().data(), mesh.Normals().size() * 4, kArrayBuffer);
    const int texCoordView = bin.Add(mesh.TexCoords().data(), mesh.TexCoords().size() * 4, kArrayBuffer);
    // 16-bit indices unless a vertex number reaches 65535, which 16-bit
    // index data reserves for restarting strips.
    const bool wide = vertices > 65535;
    int indexView;
    if (wide) {
        indexView = bin.Add(mesh.Indices().data(), mesh.Indices().size() * 4, kElementArrayBuffer);
    } else {
        const std::vector<uint16_t> narrow(mesh.Indices().begin(), mesh.Indices().end());
        indexView = bin.Add(narrow.data(), narrow.size() * 2, kElementArrayBuffer);
    }
    const int imageView = bin.Add(png.data(), png.size(), 0);
    Align4(bin.bytes, 0);

    const std::string count = std::to_string(vertices);
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"VTPlus head export\"},"
        "\"extras\":{\"units\":\"metres\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"name\":\"head\",\"mesh\":0}],"
        "\"meshes\":[{\"name\":\"head\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},"
        "\"indices\":3,\"material\":0,\"mode\":4}]}],"
        "\"materials\":[{\"name\":\"head\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},"
        "\"metallicFactor\":0,\"roughnessFactor\":0.8}}],"
        "\"textures\":[{\"sampler\":0,\"source\":0}],"
        "\"samplers\":[{\"magFilter\":" + std::to_string(kLinear) + ",\"minFilter\":" + std::to_string(kLinearMipmapLinear)
        + ",\"wrapS\":" + std::to_string(kClampToEdge) + ",\"wrapT\":" + std::to_string(kClampToEdge) + "}],"
        "\"images\":[{\"bufferView\":" + std::to_string(imageView) + ",\"mimeType\":\"image/png\"}],"
        "\"accessors\":["
        "{\"bufferView\":" + std::to_string(positionView) + ",\"componentType\":" + std::to_string(kFloat)
        + ",\"count\":" + count + ",\"type\":\"VEC3\",\"min\":" + Vec3(mesh.Min()) + ",\"max\":" + Vec3(mesh.Max()) + "},"
        "{\"bufferView\":" + std::to_string(normalView) + ",\"componentType\":" + std::to_string(kFloat)
        + ",\"count\":" + count + ",\"type\":\"VEC3\"},"
        "{\"bufferView\":" + std::to_string(texCoordView) + ",\"componentType\":" + std::to_string(kFloat)
        + ",\"count\":" + count + ",\"type\":\"VEC2\"},"
        "{\"bufferView\":" + std::to_string(indexView) + ",\"componentType\":"
        + std::to_string(wide ? kUnsignedInt : kUnsignedShort) + ",\"count\":" + std::to_string(mesh.Indices().size())
        + ",\"type\":\"SCALAR\"}],"
        "\"bufferViews\":[" + bin.views + "],"
        "\"buffers\":[{\"byteLength\":" + std::to_string(bin.bytes.size()) + "}]}";
    std::vector<uint8_t> jsonChunk(json.begin(), json.end());
    Align4(jsonChunk, ' ');

    // Header (magic, version 2, total length), the JSON chunk, the binary chunk.
    glb.clear();
    glb.reserve(12 + 8 + jsonChunk.size() + 8 + bin.bytes.size());
    glb.insert(glb.end(), { 'g', 'l', 'T', 'F' });
    PutU32(glb, 2);
    PutU32(glb, uint32_t(12 + 8 + jsonChunk.size() + 8 + bin.bytes.size()));
    PutU32(glb, uint32_t(jsonChunk.size()));
    PutU32(glb, 0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), jsonChunk.begin(), jsonChunk.end());
    PutU32(glb, uint32_t(bin.bytes.size()));
    PutU32(glb, 0x004E4942);  // "BIN\0"
    glb.insert(glb.end(), bin.bytes.begin(), bin.bytes.end());
    return true;
}

int CGltfWriter::ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture)
{
    if (const int status = CFileTarget::Check(path))
        return status;
    std::vector<uint8_t> glb;
    try {
        if (!Write(object, texture, glb))
            return ERR_WRONG_ARGUMENT;
    } catch (const std::bad_alloc&) {
        return ERR_INSUFFICIENT_MEMORY;
    }
    return CFileTarget::WriteBytes(path, glb.data(), glb.size());
}
