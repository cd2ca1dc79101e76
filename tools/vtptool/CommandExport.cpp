// vtptool export-vrml, export-gltf, export-obj: the head of a project file
// written as a gzip-compressed VRML97 world, a glTF binary file, or an OBJ
// file with its material and texture. The exit code is the export's error
// code (0 on success).

#include <cstdio>
#include <string>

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
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"
#include "render/C3DPipeline.h"

namespace {

using Exporter = int (*)(const std::string& path, const C3DObject* object, const CKXDib* texture);

int ExportVrml(const std::string& path, const C3DObject* object, const CKXDib* texture)
{
    return CVrmlWriter::ExportToFile(path, object, texture);
}

// Loads the project, poses the head when asked (a keyframe, a shape
// effect), brings its vertex data up to date as the 3D window does when it
// is given the object (normals, then one run of the pipeline), and exports.
int RunExport(const char* command, const char* usage, const CommandArgs& args, Exporter exporter)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "vtptool %s: usage: vtptool %s %s\n", command, command, usage);
        return kUsageExit;
    }
    if (!CheckOutputExtension(command, args[1]))
        return kUsageExit;
    SceneOptions scene;
    int textureSize = 0;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--texture-size" && exporter != ExportVrml) {
            if (i + 1 >= args.size() || (args[i + 1] != "512" && args[i + 1] != "1024")) {
                std::fprintf(stderr, "vtptool %s: --texture-size takes 512 or 1024\n", command);
                return kUsageExit;
            }
            textureSize = std::stoi(args[++i]);
            continue;
        }
        // Only what changes the mesh: the camera and lights do not travel.
        const bool shapes = a == "--keyframe" || a == "--effect" || a == "--amount";
        const int taken = shapes ? scene.Parse(command, args, i) : 0;
        if (taken <= 0) {
            if (taken == 0)
                std::fprintf(stderr, "vtptool %s: unknown option '%s'\n", command, a.c_str());
            return kUsageExit;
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

    const int status = exporter(args[1], object, textureSize ? &large : project.GetTexture());
    if (status == ERR_WRONG_ARGUMENT)
        std::fprintf(stderr, "vtptool %s: nothing to export: the head or its texture is missing or damaged\n", command);
    else if (status != 0)
        Diagnostics::Fail(command, "writing the export failed", status);
    return status;
}

} // namespace

int RunExportVrml(const CommandArgs& args)
{
    return RunExport("export-vrml", "IN.vtp OUT.wrl [--keyframe N] [--effect TYPE --amount P]", args, ExportVrml);
}

int RunExportGltf(const CommandArgs& args)
{
    return RunExport("export-gltf", "IN.vtp OUT.glb [--keyframe N] [--effect TYPE --amount P] [--texture-size 512|1024]", args,
                     CGltfWriter::ExportToFile);
}

int RunExportObj(const CommandArgs& args)
{
    return RunExport("export-obj", "IN.vtp OUT.obj [--keyframe N] [--effect TYPE --amount P] [--texture-size 512|1024]", args,
                     CObjWriter::ExportToFile);
}
