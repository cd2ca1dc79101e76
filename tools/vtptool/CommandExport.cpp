// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool export-vrml, export-gltf, export-obj: the head of a project file
// written as a gzip-compressed VRML97 world, a glTF binary file or glTF
// JSON with its buffer and texture, or an OBJ file with its material and
// texture. Files written beside the one named are never replaced without
// --force. The exit code is the export's error
// code (0 on success).

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/CGltfWriter.h"
#include "mesh/CObjWriter.h"
#include "mesh/CVrmlWriter.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "image/CKXDib.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/HeadBuild.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/GltfFiles.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"
#include "render/C3DPipeline.h"

namespace {

using Exporter = int (*)(const std::string& path, const C3DObject* object, const CKXDib* texture);

int ExportVrml(const std::string& path, const C3DObject* object, const CKXDib* texture)
{
    return CVrmlWriter::ExportToFile(path, object, texture);
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t n = 0; n < tail.size(); ++n)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + n])) != tail[n])
            return false;
    return true;
}

// ".gltf" is the JSON form with its files beside it, ".glb" one binary file.
int ExportGltf(const std::string& path, const C3DObject* object, const CKXDib* texture)
{
    if (EndsWith(path, ".gltf"))
        return ExportGltfFiles(path, object, texture);
    return CGltfWriter::ExportToFile(path, object, texture);
}

// The files an export writes beside the one named: the OBJ's material and
// texture (blanks in the stem become underscores, as the writer names
// them), the glTF JSON's buffer and texture.
std::vector<std::string> Companions(Exporter exporter, const std::string& path)
{
    namespace fs = std::filesystem;
    if (exporter == ExportGltf && EndsWith(path, ".gltf"))
        return { GltfCompanion(path, ".bin"), GltfCompanion(path, ".png") };
    if (exporter != CObjWriter::ExportToFile)
        return {};
    std::string stem = fs::path(path).stem().string();
    for (char& c : stem)
        if (c == ' ' || c == '\t')
            c = '_';
    const fs::path folder = fs::path(path).parent_path();
    return { (folder / (stem + ".mtl")).string(), (folder / (stem + ".png")).string() };
}

// The one-file forms to standard output: the compressed VRML world, the
// glTF binary.
int WriteToStandardOutput(const char* command, Exporter exporter, const C3DObject* object, const CKXDib* texture)
{
    std::vector<uint8_t> bytes;
    const bool made = exporter == ExportVrml ? CVrmlWriter::ExportToMemory(object, texture, bytes)
                                             : CGltfWriter::Write(object, texture, bytes);
    if (!made) {
        std::fprintf(stderr, "vtptool %s: nothing to export: the head or its texture is missing or damaged\n", command);
        return ERR_WRONG_ARGUMENT;
    }
    return Diagnostics::WriteStandardOutput(command, bytes.data(), bytes.size());
}

// Loads the project, poses the head when asked (a keyframe, a shape
// effect), brings its vertex data up to date as the 3D window does when it
// is given the object (normals, then one run of the pipeline), and exports.
int RunExport(const char* command, const CommandArgs& args, Exporter exporter)
{
    CommandLine line(command);
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    SceneOptions scene;
    int textureSize = 0;
    if (!ReadTextureSize(line, textureSize))
        return kUsageExit;
    // Only what changes the mesh: the camera and lights do not travel.
    if (!scene.Read(line))
        return kUsageExit;
    if (!CheckOutputExtension(command, out))
        return kUsageExit;
    const std::vector<std::string> companions = Companions(exporter, out);
    const bool force = line.Takes("--force") && line.Has("--force");
    if (force && companions.empty())
        return line.Usage("--force does not apply: " + out + " is written alone, with no file beside it");
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    for (const std::string& companion : companions) {
        if (!line.Apart(companion, { in }))
            return ERR_FILE_NAME;
        std::error_code error;
        if (!force && std::filesystem::exists(companion, error)) {
            std::fprintf(stderr, "vtptool %s: will not replace a file: %s: it exists (--force replaces it)\n", command,
                         companion.c_str());
            return ERR_FILE_NAME;
        }
    }

    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail(command, "loading the project failed", project.GetStatus());
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0)
        return Diagnostics::Fail(command, "reading the project failed", in + ": it holds no head", ERR_WRONG_ARGUMENT);
    // A larger texture is painted again from the stored photos and hints,
    // with the layout the head's texture coordinates point into.
    CKXDib large;
    if (textureSize) {
        std::string error;
        if (!PaintProjectTexture(project, textureSize, large, error)) {
            return Diagnostics::Fail(command, "painting the texture failed", in + ": " + error, ERR_WRONG_ARGUMENT);
        }
    }
    C3DCamera camera;
    C3DLights lights;
    if (!scene.Apply(command, project.GetEffectArray(), *object, camera, lights))
        return ERR_WRONG_ARGUMENT;
    C3DPipeline::Run(*object, camera, lights);

    const CKXDib* texture = textureSize ? &large : project.GetTexture();
    if (out == "-")
        return WriteToStandardOutput(command, exporter, object, texture);
    CFileFailure::Clear();
    const int status = exporter(out, object, texture);
    if (status == ERR_WRONG_ARGUMENT)
        std::fprintf(stderr, "vtptool %s: nothing to export: the head or its texture is missing or damaged\n", command);
    else if (status != 0)
        Diagnostics::Fail(command, "writing the export failed", status);
    return status;
}

} // namespace

int RunExportVrml(const CommandArgs& args)
{
    return RunExport("export-vrml", args, ExportVrml);
}

int RunExportGltf(const CommandArgs& args)
{
    return RunExport("export-gltf", args, ExportGltf);
}

int RunExportObj(const CommandArgs& args)
{
    return RunExport("export-obj", args, CObjWriter::ExportToFile);
}
