// vtptool render: one frame of a project, off-screen, into a PNG file; and
// vtptool import-glb: a project made from a glTF binary mesh and a texture.

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "model/CFaceProject.h"
#include "model/ErrorCodes.h"
#include "render/C3DCamera.h"
#include "render/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/CRenderWindow.h"
#include "tools/glb/GlbMesh.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/SceneOptions.h"

namespace {

// Reads an image file into a 32-bit bitmap; a size above 0 scales it
// smoothly to size x size first.
bool LoadImageInto(const std::string& path, CKXDib& dib, int size = 0)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return false;
    if (size > 0)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!dib.Create(image.width(), image.height(), 32))
        return false;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(dib.GetRow(image.height() - 1 - y), image.constScanLine(y), size_t(image.width()) * 4);
    return true;
}

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

int RunRender(const CommandArgs& args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "render: needs IN.vtp and OUT.png\n");
        return 2;
    }
    const std::string in = args[0], out = args[1];
    int width = 453, height = 331;
    bool accelerated = true;
    std::string texturePath, cull = "CCW";
    SceneOptions scene;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const int taken = scene.Parse("render", args, i);
        if (taken < 0)
            return 2;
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
            std::fprintf(stderr, "render: unknown or incomplete option '%s'\n", a.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "render: bad value for %s\n", a.c_str());
            return 2;
        }
    }

    CFaceProject project;
    project.New(0);
    if (EndsWith(in, ".glb")) {
        GlbMesh::Mesh mesh;
        const std::string error = GlbMesh::Read(in, mesh);
        if (!error.empty()) {
            std::fprintf(stderr, "render: %s: %s\n", in.c_str(), error.c_str());
            return 1;
        }
        GlbMesh::Fill(mesh, *project.GetObject());
    } else if (!project.Load(in)) {
        std::fprintf(stderr, "render: cannot load %s (%s)\n", in.c_str(), ErrorCodeName(project.GetStatus()));
        return 1;
    }
    C3DObject* object = project.GetObject();
    if (!object || object->TriangleIndices().GetSize() == 0) {
        std::fprintf(stderr, "render: %s holds no head\n", in.c_str());
        return 1;
    }
    CKXDib texture;
    if (!texturePath.empty()) {
        if (!LoadImageInto(texturePath, texture)) {
            std::fprintf(stderr, "render: cannot read the texture %s\n", texturePath.c_str());
            return 1;
        }
    } else if (project.GetTexture()) {
        texture.CopyFrom(*project.GetTexture());
    }

    C3DCamera camera;
    C3DLights lights;
    if (!scene.Apply("render", project.GetEffectArray(), *object, camera, lights))
        return 1;

    CKXDib frame;
    if (!RenderFrame("render", *object, camera, lights, texture, width, height, accelerated, cull, frame))
        return 1;
    if (!CDibPainter::ToQImage(frame, false).save(QString::fromStdString(out))) {
        std::fprintf(stderr, "render: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int RunImportGlb(const CommandArgs& args)
{
    int textureSize = 0;
    if (args.size() == 5 && args[3] == "--texture-size") {
        if (!ParseIntArg(args[4], textureSize) || textureSize < 8 || textureSize > 2048) {
            std::fprintf(stderr, "import-glb: --texture-size takes 8 to 2048\n");
            return 2;
        }
    } else if (args.size() != 3) {
        std::fprintf(stderr, "import-glb: needs IN.glb TEXTURE OUT.vtp [--texture-size N]\n");
        return 2;
    }
    GlbMesh::Mesh mesh;
    const std::string error = GlbMesh::Read(args[0], mesh);
    if (!error.empty()) {
        std::fprintf(stderr, "import-glb: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    CFaceProject project;
    project.New(1);
    GlbMesh::Fill(mesh, *project.GetObject());
    if (!LoadImageInto(args[1], *project.GetTexture(), textureSize)) {
        std::fprintf(stderr, "import-glb: cannot read the texture %s\n", args[1].c_str());
        return 1;
    }
    project.GetTexture()->SetModified(1);
    if (!project.Save(args[2])) {
        std::fprintf(stderr, "import-glb: cannot save %s (%s)\n", args[2].c_str(), ErrorCodeName(project.GetStatus()));
        return 1;
    }
    return 0;
}
