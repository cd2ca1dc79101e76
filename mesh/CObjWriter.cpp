// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CObjWriter.h"

#include <charconv>
#include <filesystem>
#include <new>
#include <vector>

#include "mesh/CExportMesh.h"
#include "base/CFileSet.h"
#include "base/CFileTarget.h"
#include "mesh/CExportTexture.h"
#include "base/ErrorCodes.h"

namespace {

// The shortest text that reads back as the same float.
void AppendNumber(std::string& out, float v)
{
    // to_chars without a format writes the shortest text that reads back exactly; 32 characters
    // hold any float.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    out.append(text, size_t(end - text));
}

void AppendIndex(std::string& out, uint32_t i)
{
    char text[16];
    // Index 0 of the mesh is written as 1.
    const auto end = std::to_chars(text, text + sizeof text, i + 1).ptr;  // OBJ counts from 1
    out.append(text, size_t(end - text));
}

} // namespace

bool CObjWriter::WriteText(const C3DObject* object, const std::string& mtlName, const std::string& pngName,
                           std::string& obj, std::string& mtl)
{
    CExportMesh mesh;
    if (!mesh.Build(object))
        return false;
    const size_t vertices = mesh.VertexCount();
    obj.clear();
    // Estimates about 110 bytes for each vertex's three lines and 24 per index; the string still
    // grows if the estimate falls short.
    obj.reserve(vertices * 110 + mesh.Indices().size() * 24 + 256);
    obj += "# Head model made with VTPlus; units: metres, y up\n";
    obj += "mtllib " + mtlName + "\n";
    obj += "o head\n";
    const std::vector<float>& p = mesh.Positions();
    const std::vector<float>& n = mesh.Normals();
    const std::vector<float>& t = mesh.TexCoords();
    for (size_t i = 0; i < vertices; ++i) {
        obj += "v ";
        AppendNumber(obj, p[i * 3]);
        obj += ' ';
        AppendNumber(obj, p[i * 3 + 1]);
        obj += ' ';
        AppendNumber(obj, p[i * 3 + 2]);
        obj += '\n';
    }
    for (size_t i = 0; i < vertices; ++i) {
        obj += "vt ";
        AppendNumber(obj, t[i * 2]);
        obj += ' ';
        // Flips v between top-down and bottom-up counting: a stored 0.25 is written as 0.75.
        AppendNumber(obj, 1.0f - t[i * 2 + 1]);
        obj += '\n';
    }
    for (size_t i = 0; i < vertices; ++i) {
        obj += "vn ";
        AppendNumber(obj, n[i * 3]);
        obj += ' ';
        AppendNumber(obj, n[i * 3 + 1]);
        obj += ' ';
        AppendNumber(obj, n[i * 3 + 2]);
        obj += '\n';
    }
    // Selects the material defined in the companion file and turns smoothing group 1 on for every
    // face.
    obj += "usemtl head\ns 1\n";
    const std::vector<uint32_t>& indices = mesh.Indices();
    // Indices come in triples, one triangle per line, with each corner written as i/i/i.
    for (size_t i = 0; i < indices.size(); i += 3) {
        obj += 'f';
        for (size_t k = 0; k < 3; ++k) {
            // Position, texture coordinate and normal share their numbers.
            obj += ' ';
            AppendIndex(obj, indices[i + k]);
            obj += '/';
            AppendIndex(obj, indices[i + k]);
            obj += '/';
            AppendIndex(obj, indices[i + k]);
        }
        obj += '\n';
    }

    // White ambient and diffuse, no specular, fully opaque, illumination model 1, with the diffuse
    // colour taken from the texture named pngName.
    mtl = "# Material of a head model made with VTPlus\n"
          "newmtl head\n"
          "Ka 1 1 1\n"
          "Kd 1 1 1\n"
          "Ks 0 0 0\n"
          "d 1\n"
          "illum 1\n"
          "map_Kd " + pngName + "\n";
    return true;
}

int CObjWriter::ExportToFile(const std::string& objPath, const C3DObject* object, const CKXDib* texture)
{
    namespace fs = std::filesystem;
    const fs::path path(objPath);
    // A path such as "x.txt", or one with no name before ".obj", is rejected before any work.
    if (path.extension() != ".obj" || path.stem().empty())
        return ERR_WRONG_ARGUMENT;
    // OBJ readers split "mtllib" at white space (it may name several
    // libraries), so the two companions' names carry none.
    std::string stem = path.stem().string();
    // For example, "my head.obj" gives companions "my_head.mtl" and "my_head.png", while the mesh
    // keeps the name it was given.
    for (char& c : stem) {
        if (c == ' ' || c == '\t')
            c = '_';
    }
    const fs::path mtlPath = path.parent_path() / (stem + ".mtl");
    const fs::path pngPath = path.parent_path() / (stem + ".png");
    // Any non-zero status from the target check is returned before the texture is encoded or the
    // text is built.
    if (const int status = CFileTarget::Check(objPath))
        return status;

    CExportTexture pixels;
    std::vector<uint8_t> png;
    std::string obj, mtl;
    // A false from any of the three steps reports a wrong argument; an allocation failure in any
    // of them reports insufficient memory.
    try {
        if (!pixels.Set(texture) || !pixels.EncodePng(png)
            || !WriteText(object, mtlPath.filename().string(), pngPath.filename().string(), obj, mtl))
            return ERR_WRONG_ARGUMENT;
    } catch (const std::bad_alloc&) {
        return ERR_INSUFFICIENT_MEMORY;
    }
    // The three are written aside and renamed only when all are complete,
    // the mesh last, so a reader never finds it without its material.
    CFileSet set;
    // The first AddBytes that fails returns its status, and CommitAll is not reached.
    if (const int status = set.AddBytes(pngPath.string(), png.data(), png.size()))
        return status;
    if (const int status = set.AddBytes(mtlPath.string(), mtl.data(), mtl.size()))
        return status;
    if (const int status = set.AddBytes(objPath, obj.data(), obj.size()))
        return status;
    // The status of committing the whole set is the export's result.
    return set.CommitAll();
}
