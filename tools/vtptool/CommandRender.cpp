// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool render: one frame of a project, off-screen, into a PNG file.

#include <cstdio>
#include <vector>
#include <cstring>
#include <string>

#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/CRenderWindow.h"
#include "tools/glb/GlbMesh.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/ImageInput.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/HeadBuild.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"

namespace {

// The length check comes first, so s.size() - n cannot wrap below zero; for "head.glb" and ".glb",
// n is 4 and the last four characters are compared, matching case exactly.
bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

// Checks the options, loads a mesh or project, chooses a texture, then applies the camera and
// lights, renders one frame and writes it as a PNG file or to standard output.
int RunRender(const CommandArgs& args)
{
    CommandLine line("render");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    const std::string in = line.Operand(0), out = line.Operand(1);
    // Without --size the frame is 453 x 331; device 1 is the second choice, "accelerated", and
    // cull 0 is "CCW".
    int width = 453, height = 331, device = 1, cullMode = 0;
    std::string texturePath;
    SceneOptions scene;
    if (!line.Size("--size", 16384, width, height) || !line.Choice("--device", { "software", "accelerated" }, false, device)
        || !line.Choice("--cull", { "CCW", "CW", "NONE" }, false, cullMode) || !line.Text("--texture", texturePath)
        || !scene.Read(line))
        return kUsageExit;
    // A texture size of 0 means the option was not given, and the two checks below are skipped.
    int textureSize = 0;
    if (!ReadTextureSize(line, textureSize))
        return kUsageExit;
    if (textureSize && !texturePath.empty())
        return line.Usage("--texture-size does not apply with --texture: the picture is used at its own size");
    if (textureSize && EndsWith(in, ".glb"))
        return line.Usage("--texture-size does not apply to a mesh: there are no photos to paint from");
    if (!CheckOutputExtension("render", out))
        return kUsageExit;
    // The output must be kept apart from every input, the texture picture included, or the command
    // ends with ERR_FILE_NAME.
    if (!line.Apart(out, { in, texturePath }))
        return ERR_FILE_NAME;
    const bool accelerated = device == 1;
    const std::string cull = cullMode == 0 ? "CCW" : cullMode == 1 ? "CW" : "NONE";

    CFaceProject project;
    // A new empty project gives ReadMesh an object to fill when the input is a .glb mesh; a
    // project file replaces it through Load.
    project.New(0);
    if (EndsWith(in, ".glb")) {
        if (const int status = ReadMesh("render", in, *project.GetObject()))
            return status;
    } else if (!project.Load(in)) {
        return Diagnostics::Fail("render", "loading the project failed", project.GetStatus());
    }
    C3DObject* object = project.GetObject();
    // A head with no triangles has nothing to draw, so it is refused before any rendering starts.
    if (!object || object->TriangleIndices().GetSize() == 0)
        return Diagnostics::Fail("render", "reading the project failed", in + ": it holds no head", ERR_WRONG_ARGUMENT);
    CKXDib texture;
    // The texture is chosen in this order: the --texture picture, then one painted again at
    // --texture-size, then a copy of the stored texture; if none applies, it stays empty.
    if (!texturePath.empty()) {
        if (const int status = ReadImage("render", "reading the texture failed", texturePath, texture, kExact))
            return status;
    } else if (textureSize) {
        // Painted again from the stored photos and hints, in the layout the
        // head's texture coordinates point into.
        std::string error;
        if (!PaintProjectTexture(project, textureSize, texture, error))
            return Diagnostics::Fail("render", "painting the texture failed", in + ": " + error, ERR_WRONG_ARGUMENT);
    } else if (project.GetTexture()) {
        texture.CopyFrom(*project.GetTexture());
    }

    C3DCamera camera;
    C3DLights lights;
    // Here the scene options set the camera and lights for this frame size; if they fail, the
    // command exits with ERR_WRONG_ARGUMENT.
    if (!scene.Apply("render", project.GetEffectArray(), *object, camera, lights, false, width, height))
        return ERR_WRONG_ARGUMENT;

    CKXDib frame;
    if (!RenderFrame("render", *object, camera, lights, texture, width, height, accelerated, cull, frame))
        return ERR_UNKNOWN;
    // Standard output gets the bytes a .png file would hold.
    if (out == "-") {
        std::vector<uint8_t> png;
        if (!EncodePng(frame, png))
            return Diagnostics::Fail("render", "writing the picture failed", "the picture could not be encoded",
                                     ERR_IMAGE_LIBRARY);
        return Diagnostics::WriteStandardOutput("render", png.data(), png.size());
    }
    CBitmapLoader writer;
    writer.SetLimitBitmapDepth(0);
    // A nonzero result from SaveAs becomes the exit status through Diagnostics::Fail.
    if (const int status = writer.SaveAs(&frame, out, 2))
        return Diagnostics::Fail("render", "writing the picture failed", status);
    return 0;
}
