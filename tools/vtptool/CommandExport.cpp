// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool export-vrml, export-gltf, export-obj: the head of a project file
// written as a gzip-compressed VRML97 world, a glTF binary file or glTF
// JSON with its buffer and texture, or an OBJ file with its material and
// texture. Files written beside the one named are never replaced without
// --force. export-gltf --morphs adds the shape effects as morph targets and
// --animation the keyframes as an animation; export-vrml --animate makes
// the world play the keyframes. The exit code is the export's error code
// (0 on success).

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/CExportAnimation.h"
#include "mesh/CGltfWriter.h"
#include "mesh/CObjWriter.h"
#include "mesh/CVrmlWriter.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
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

// What moves in the export: the effects as morph targets, the keyframes.
struct Motion {
    bool morphs = false;
    const CExportAnimation* animation = nullptr;
};

using Exporter = int (*)(const std::string& path, const C3DObject* object, const CKXDib* texture, const Motion& motion);

int ExportVrml(const std::string& path, const C3DObject* object, const CKXDib* texture, const Motion& motion)
{
    return CVrmlWriter::ExportToFile(path, object, texture, nullptr, motion.animation);
}

int ExportObj(const std::string& path, const C3DObject* object, const CKXDib* texture, const Motion&)
{
    return CObjWriter::ExportToFile(path, object, texture);
}

CGltfWriter::Motion GltfMotion(const Motion& motion)
{
    CGltfWriter::Motion gltf;
    gltf.morphs = motion.morphs;
    gltf.animation = motion.animation;
    return gltf;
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
int ExportGltf(const std::string& path, const C3DObject* object, const CKXDib* texture, const Motion& motion)
{
    if (EndsWith(path, ".gltf"))
        return ExportGltfFiles(path, object, texture, GltfMotion(motion));
    return CGltfWriter::ExportToFile(path, object, texture, GltfMotion(motion));
}

// The files an export writes beside the one named: the OBJ's material and
// texture (blanks in the stem become underscores, as the writer names
// them), the glTF JSON's buffer and texture.
std::vector<std::string> Companions(Exporter exporter, const std::string& path)
{
    namespace fs = std::filesystem;
    if (exporter == ExportGltf && EndsWith(path, ".gltf"))
        return { GltfCompanion(path, ".bin"), GltfCompanion(path, ".png") };
    if (exporter != ExportObj)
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
int WriteToStandardOutput(const char* command, Exporter exporter, const C3DObject* object, const CKXDib* texture,
                          const Motion& motion)
{
    std::vector<uint8_t> bytes;
    const bool made = exporter == ExportVrml ? CVrmlWriter::ExportToMemory(object, texture, bytes, motion.animation)
                                             : CGltfWriter::Write(object, texture, bytes, GltfMotion(motion));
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
    // The moving forms start from the unmorphed head: a pose of the
    // options would have nothing to stand on.
    const auto given = [&](const char* name) { return line.Takes(name) && line.Has(name); };
    const bool animate = given("--animation") || given("--animate");
    Motion motion;
    motion.morphs = given("--morphs") || (animate && exporter == ExportGltf);
    int steps = 50;
    if (given("--steps") && !line.Int("--steps", 1, 1000, steps))
        return kUsageExit;
    if (given("--steps") && !animate)
        return line.Usage("--steps applies to the animation only");
    if ((motion.morphs || animate) && (given("--keyframe") || given("--effect") || given("--amount")))
        return line.Usage(std::string("--keyframe, --effect and --amount do not apply to ")
                          + (animate ? "the animation" : "--morphs") + ": the head is exported unmorphed");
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
    CExportAnimation animation;
    if (animate) {
        const C3DEffectArray& strip = project.GetEffectArray();
        for (int slot = strip.FirstKeyframe(); slot > 0; slot = strip.NextKeyframe(slot))
            animation.poses.push_back({ slot, strip.GetVertexSet(slot), strip.GetCameraSet(slot) });
        if (animation.poses.empty()) {
            std::fprintf(stderr, "vtptool %s: nothing to play: %s has no keyframes\n", command, in.c_str());
            return 4;
        }
        animation.steps = steps;
        motion.animation = &animation;
    }

    const CKXDib* texture = textureSize ? &large : project.GetTexture();
    if (out == "-")
        return WriteToStandardOutput(command, exporter, object, texture, motion);
    CFileFailure::Clear();
    const int status = exporter(out, object, texture, motion);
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
    return RunExport("export-obj", args, ExportObj);
}
