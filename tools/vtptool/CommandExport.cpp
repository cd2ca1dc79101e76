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
#include "base/ErrorCodes.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "image/CKXDib.h"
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
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        return Diagnostics::Fail(command, "writing the export failed", "standard output: it could not be written",
                                 ERR_FILE_WRITE);
    return 0;
}

// Loads the project, poses the head when asked (a keyframe, a shape
// effect), brings its vertex data up to date as the 3D window does when it
// is given the object (normals, then one run of the pipeline), and exports.
int RunExport(const char* command, const char* usage, const CommandArgs& args, Exporter exporter)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "vtptool %s: wrong usage: needs %s (see vtptool %s --help)\n", command, usage, command);
        return kUsageExit;
    }
    if (!CheckOutputExtension(command, args[1]))
        return kUsageExit;
    SceneOptions scene;
    int textureSize = 0;
    bool force = false;
    const std::vector<std::string> companions = Companions(exporter, args[1]);
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--force" && !companions.empty()) {
            force = true;
            continue;
        }
        if (a == "--texture-size" && exporter != ExportVrml) {
            if (i + 1 >= args.size() || (args[i + 1] != "512" && args[i + 1] != "1024" && args[i + 1] != "2048")) {
                std::fprintf(stderr, "vtptool %s: --texture-size takes 512, 1024 or 2048\n", command);
                return kUsageExit;
            }
            textureSize = std::stoi(args[++i]);
            continue;
        }
        // Only what changes the mesh: the camera and lights do not travel.
        const bool shapes = a == "--keyframe" || a == "--effect" || a == "--amount";
        const int taken = shapes ? scene.Parse(command, args, i) : 0;
        if (taken <= 0) {
            if (taken == 0 && a == "--texture-size")
                std::fprintf(stderr, "vtptool %s: --texture-size does not apply: a VRML world's texture is always "
                             "256 x 256\n", command);
            else if (taken == 0 && a == "--force")
                std::fprintf(stderr, "vtptool %s: --force does not apply: %s is written alone, with no file beside "
                             "it\n", command, args[1].c_str());
            else if (taken == 0)
                std::fprintf(stderr, "vtptool %s: unknown option '%s' (see vtptool %s --help)\n", command, a.c_str(),
                             command);
            return kUsageExit;
        }
    }

    for (const std::string& companion : companions) {
        std::error_code error;
        if (!force && std::filesystem::exists(companion, error)) {
            std::fprintf(stderr, "vtptool %s: will not replace a file: %s: it exists (--force replaces it)\n", command,
                         companion.c_str());
            return ERR_FILE_NAME;
        }
    }

    CFaceProject project;
    project.New(0);
    if (!project.Load(args[0])) {
        const int status = project.GetStatus() ? project.GetStatus() : ERR_FILE_FORMAT;
        return Diagnostics::Fail(command, "loading the project failed", status);
    }
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        std::fprintf(stderr, "vtptool %s: %s holds no head\n", command, args[0].c_str());
        return ERR_WRONG_ARGUMENT;
    }
    // A larger texture is painted again from the stored photos and hints,
    // with the layout the head's texture coordinates point into.
    CKXDib large;
    if (textureSize) {
        std::string error;
        if (!PaintProjectTexture(project, textureSize, large, error)) {
            std::fprintf(stderr, "vtptool %s: %s: %s\n", command, args[0].c_str(), error.c_str());
            return ERR_WRONG_ARGUMENT;
        }
    }
    C3DCamera camera;
    C3DLights lights;
    if (!scene.Apply(command, project.GetEffectArray(), *object, camera, lights))
        return ERR_WRONG_ARGUMENT;
    C3DPipeline::Run(*object, camera, lights);

    const CKXDib* texture = textureSize ? &large : project.GetTexture();
    if (args[1] == "-")
        return WriteToStandardOutput(command, exporter, object, texture);
    const int status = exporter(args[1], object, texture);
    if (status == ERR_WRONG_ARGUMENT)
        std::fprintf(stderr, "vtptool %s: nothing to export: the head or its texture is missing or damaged\n", command);
    else if (status != 0)
        Diagnostics::Fail(command, "writing the export failed", status);
    return status;
}

} // namespace

int RunExportVrml(const CommandArgs& args)
{
    return RunExport("export-vrml", "IN.vtp OUT.wrl [OPTIONS]", args, ExportVrml);
}

int RunExportGltf(const CommandArgs& args)
{
    return RunExport("export-gltf", "IN.vtp OUT.glb|OUT.gltf [OPTIONS]", args, ExportGltf);
}

int RunExportObj(const CommandArgs& args)
{
    return RunExport("export-obj", "IN.vtp OUT.obj [OPTIONS]", args,
                     CObjWriter::ExportToFile);
}
