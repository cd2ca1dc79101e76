// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool render: one frame of a project, off-screen, into a PNG file.

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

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
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/SceneOptions.h"

namespace {

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

int RunRender(const CommandArgs& args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "vtptool render: wrong usage: needs IN.vtp and OUT.png (see vtptool render --help)\n");
        return kUsageExit;
    }
    if (!CheckOutputExtension("render", args[1]))
        return kUsageExit;
    const std::string in = args[0], out = args[1];
    int width = 453, height = 331;
    bool accelerated = true;
    std::string texturePath, cull = "CCW";
    SceneOptions scene;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const int taken = scene.Parse("render", args, i);
        if (taken < 0)
            return kUsageExit;
        if (taken > 0)
            continue;
        const bool hasValue = i + 1 < args.size();
        bool ok = hasValue;
        if (a == "--size" && hasValue) {
            ok = std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0
                && width <= 16384 && height <= 16384;
        } else if (a == "--device" && hasValue) {
            const std::string d = args[++i];
            ok = d == "software" || d == "accelerated";
            accelerated = d == "accelerated";
        } else if (a == "--cull" && hasValue) {
            cull = args[++i];
        } else if (a == "--texture" && hasValue) {
            texturePath = args[++i];
        } else {
            std::fprintf(stderr, "vtptool render: unknown or incomplete option '%s' (see vtptool render --help)\n", a.c_str());
            return kUsageExit;
        }
        if (!ok) {
            std::fprintf(stderr, "vtptool render: bad value for %s\n", a.c_str());
            return kUsageExit;
        }
    }

    CFaceProject project;
    project.New(0);
    if (EndsWith(in, ".glb")) {
        GlbMesh::Mesh mesh;
        const std::string error = GlbMesh::Read(in, mesh);
        if (!error.empty()) {
            Diagnostics::Fail("render", "reading the mesh failed", error.rfind(in, 0) == 0 ? error : in + ": " + error, 1);
            return 1;
        }
        GlbMesh::Fill(mesh, *project.GetObject());
    } else if (!project.Load(in)) {
        Diagnostics::Fail("render", "loading the project failed", project.GetStatus());
        return 1;
    }
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        return Diagnostics::Fail("render", "reading the project failed", in + ": it holds no head", 1);
    }
    CKXDib texture;
    if (!texturePath.empty()) {
        if (CBitmapLoader().Load(texturePath, &texture) != 0) {
            Diagnostics::Fail("render", "reading the texture failed", ERR_IMAGE_LIBRARY);
            return 1;
        }
    } else if (project.GetTexture()) {
        texture.CopyFrom(*project.GetTexture());
    }

    C3DCamera camera;
    C3DLights lights;
    if (!scene.Apply("render", project.GetEffectArray(), *object, camera, lights, false, width, height))
        return 1;

    CKXDib frame;
    if (!RenderFrame("render", *object, camera, lights, texture, width, height, accelerated, cull, frame))
        return 1;
    if (out == "-") {
        QFile standardOutput;
        if (!standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly)
            || !CDibPainter::ToQImage(frame, false).save(&standardOutput, "PNG") || !standardOutput.flush()) {
            Diagnostics::Fail("render", "writing the picture failed", "standard output: it could not be written",
                              ERR_FILE_WRITE);
            return 1;
        }
        return 0;
    }
    CBitmapLoader writer;
    writer.SetLimitBitmapDepth(0);
    if (const int status = writer.SaveAs(&frame, out, 2)) {
        Diagnostics::Fail("render", "writing the picture failed", status);
        return 1;
    }
    return 0;
}
