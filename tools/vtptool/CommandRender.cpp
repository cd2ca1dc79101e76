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

namespace {

// A window that exists only as a size: nothing is shown.
class OffscreenWindow : public CRenderWindow {
public:
    OffscreenWindow(int w, int h) : m_w(w), m_h(h) {}
    int ClientWidth() const override { return m_w; }
    int ClientHeight() const override { return m_h; }
    CRect RectInParent() const override { return CRect { 0, 0, m_w, m_h }; }
    void PresentFrame(const CKXDib&) override {}

private:
    int m_w, m_h;
};

bool ParseInt(const std::string& s, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < -1000000000L || v > 1000000000L)
        return false;
    out = int(v);
    return true;
}

bool ParseFloat(const std::string& s, float& out)
{
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end;
}

bool LoadImageInto(const std::string& path, CKXDib& dib)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return false;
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
    int width = 453, height = 331, keyframe = 0, effect = -1, amount = 100, preset = 0;
    float strength = 0, rotX = 0, rotY = 0;
    bool accelerated = true;
    std::string texturePath, cull = "CCW";
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto need = [&](size_t n) {
            if (i + n >= args.size()) {
                std::fprintf(stderr, "render: %s needs %zu value(s)\n", a.c_str(), n);
                return false;
            }
            return true;
        };
        bool ok = true;
        if (a == "--size" && need(1)) {
            ok = std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0
                && width <= 16384 && height <= 16384;
        } else if (a == "--keyframe" && need(1)) {
            ok = ParseInt(args[++i], keyframe) && keyframe >= 1 && keyframe <= 16;
        } else if (a == "--effect" && need(1)) {
            ok = ParseInt(args[++i], effect) && effect >= 0 && effect < C3DObject::kEffectCount;
        } else if (a == "--amount" && need(1)) {
            ok = ParseInt(args[++i], amount);
        } else if (a == "--light" && need(2)) {
            ok = ParseInt(args[i + 1], preset) && ParseFloat(args[i + 2], strength);
            i += 2;
        } else if (a == "--rotate" && need(2)) {
            ok = ParseFloat(args[i + 1], rotX) && ParseFloat(args[i + 2], rotY);
            i += 2;
        } else if (a == "--device" && need(1)) {
            const std::string d = args[++i];
            ok = d == "software" || d == "accelerated";
            accelerated = d == "accelerated";
        } else if (a == "--cull" && need(1)) {
            cull = args[++i];
        } else if (a == "--texture" && need(1)) {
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
    lights.SetLightPreset(preset, strength);
    object->ComputeNormals();
    if (keyframe) {
        if (!project.GetEffectArray().IsFilled(keyframe)) {
            std::fprintf(stderr, "render: keyframe %d is empty\n", keyframe);
            return 1;
        }
        project.GetEffectArray().ApplyKeyframe(keyframe, object, &camera, &lights);
    }
    if (effect >= 0) {
        object->ComputeEffect(effect);
        object->ApplyEffectAmount(amount);
    }
    if (rotX != 0 || rotY != 0) {
        camera.SetRotationX(rotX);
        camera.SetRotationY(rotY);
    }

    CDisplayDevice display;
    display.Settings().hwAcceleration = accelerated ? 1 : 0;
    display.Settings().cullMode = cull;
    OffscreenWindow window(width, height);
    CD3DRenderer renderer;
    if (!renderer.CreateWithDisplay(&window, 1, &display)) {
        std::fprintf(stderr, "render: the renderer could not start\n");
        return 1;
    }
    if (!texture.IsEmpty())
        object->AttachTexture(renderer.AddTexture(texture));
    object->Render(camera, lights);
    CKXDib frame(width, height, 32);
    if (!renderer.RenderToBitmap(&frame, object, 0)) {
        std::fprintf(stderr, "render: drawing failed\n");
        return 1;
    }
    if (!CDibPainter::ToQImage(frame, false).save(QString::fromStdString(out))) {
        std::fprintf(stderr, "render: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int RunImportGlb(const CommandArgs& args)
{
    if (args.size() != 3) {
        std::fprintf(stderr, "import-glb: needs IN.glb TEXTURE OUT.vtp\n");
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
    if (!LoadImageInto(args[1], *project.GetTexture())) {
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
