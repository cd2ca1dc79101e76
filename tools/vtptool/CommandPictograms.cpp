// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool pictograms: the pictures of the Ziruruz room that show the head
// itself, rendered from the sample head with our own renderer: a 44 x 44
// button per shape effect and per light preset, each at full strength (the
// slider's end: what the button leads to), plain and held (accent ring).
// Writes PNG files and a manifest fragment (manifest.txt) naming them, for
// the resource compiler.

#include <QColor>
#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "video/COffscreenScene.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "tools/glb/GlbMesh.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/OffscreenArgs.h"

namespace {

constexpr int kButton = 44;     // the button's face
constexpr int kPicture = 40;    // the head inside it
constexpr int kRender = 160;    // rendered this big, then reduced smoothly

constexpr uint32_t kLightBackdrop = 0xFF6B7890u;  // behind the lit heads
const QColor kFaceTop(0x3a, 0x4a, 0x66), kFaceBottom(0x2e, 0x3a, 0x52), kShade(0x14, 0x1a, 0x24);
const QColor kAccent(0x4c, 0xc2, 0xa8), kText(0xe8, 0xed, 0xf4), kPanel(0x27, 0x30, 0x3f);

// One frame of the head as it stands, over the backdrop colour (0xAARRGGBB),
// as an upright image.
QImage RenderHead(COffscreenScene& scene, int size, uint32_t backdrop)
{
    CKXDib frame(size, size, 32);
    scene.RenderToBitmap(&frame, backdrop);
    return CDibPainter::ToQImage(frame, false).convertToFormat(QImage::Format_ARGB32);
}

// The button: rounded face, the picture inside, an accent ring when held;
// scale times the size for screens of more pixels.
QImage Button(const QImage& head, bool held, int scale)
{
    QImage button(kButton * scale, kButton * scale, QImage::Format_ARGB32);
    button.setDevicePixelRatio(scale);
    button.fill(Qt::transparent);
    QPainter p(&button);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, kButton);
    face.setColorAt(0, kFaceTop);
    face.setColorAt(1, kFaceBottom);
    p.setPen(QPen(held ? kAccent : kShade, held ? 2 : 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(held ? 1 : 0.5, held ? 1 : 0.5, held ? kButton - 2 : kButton - 1,
                             held ? kButton - 2 : kButton - 1), 6, 6);
    QPainterPath clip;
    const int inset = (kButton - kPicture) / 2;
    clip.addRoundedRect(QRectF(inset, inset, kPicture, kPicture), 4, 4);
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(inset, inset, kPicture, kPicture), head);
    return button;
}

// The largest distance of a vertex from the middle, across and up.
float HalfExtent(C3DObject& head)
{
    float extent = 0;
    for (const Original_Vertex& v : head.ModelVertices())
        extent = std::max({ extent, std::fabs(v.position.x), std::fabs(v.position.y) });
    return extent;
}

bool Save(const QImage& image, const std::string& dir, const std::string& name)
{
    if (image.save(QString::fromStdString(dir + "/" + name), "PNG"))
        return true;
    std::fprintf(stderr, "vtptool pictograms: cannot write %s/%s\n", dir.c_str(), name.c_str());
    return false;
}

} // namespace

int RunPictograms(const CommandArgs& words)
{
    CommandLine line("pictograms");
    if (!line.Parse(words, 3, 3))
        return kUsageExit;
    const CommandArgs& args = line.Operands();
    // Fonts and the PDF writer need a GUI application; no display is used.
    OffscreenArgs qtArgs;
    QGuiApplication app(qtArgs.argc, qtArgs.argv);
    const std::string& dir = args[2];
    GlbMesh::Mesh mesh;
    const std::string error = GlbMesh::Read(args[0], mesh);
    if (!error.empty()) {
        std::fprintf(stderr, "vtptool pictograms: %s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    CFaceProject project;
    project.New(0);
    C3DObject& head = *project.GetObject();
    GlbMesh::Fill(mesh, head);
    CKXDib texture;
    if (CBitmapLoader().Load(args[1], &texture) != 0) {
        std::fprintf(stderr, "vtptool pictograms: cannot read the texture %s\n", args[1].c_str());
        return 1;
    }
    COffscreenScene scene;
    if (!scene.IsReady()) {
        std::fprintf(stderr, "vtptool pictograms: the renderer did not start\n");
        return 1;
    }
    scene.SetObject(&head);
    scene.SetTexture(texture);
    // Close enough that the face fills the button, the head in the middle.
    const float headExtent = HalfExtent(head);
    const auto frameHead = [&scene](float closer) { scene.Camera().SetPosition(0, -70 * closer, 1250 * closer); };

    std::ofstream manifest(dir + "/manifest.txt", std::ios::binary | std::ios::trunc);
    manifest << "# Made by vtptool pictograms from the sample head; do not edit.\n";
    // Set s (1..3), button k (1..10): LREffectK_S with the four states.
    for (int set = 1; set <= 3; ++set) {
        for (int k = 1; k <= 10; ++k) {
            head.ResetMorph();
            scene.Lights() = C3DLights();
            if (set < 3) {
                head.ComputeEffect((set - 1) * 10 + k - 1);
                head.ApplyEffectAmount(100);
                // An effect that shrinks the head a lot (the cube) is seen
                // from closer, so its shape still fills the button.
                const float shrunk = HalfExtent(head) / std::max(headExtent, 1.0f);
                frameHead(std::clamp(shrunk * 2.1f, 0.25f, 1.0f));
            } else {
                // Full strength, as the slider's end shows it.
                scene.Lights().SetLightPreset(k - 1, 100);
                frameHead(1);
            }
            // The lights over a pale backdrop, where the darkest presets
            // (no light at all, a dim green) still show the head's outline.
            const QImage picture = RenderHead(scene, kRender, set < 3 ? 0u : kLightBackdrop);
            const std::string base = "LREffect" + std::to_string(k) + "_" + std::to_string(set);
            // Each also at twice the size (NAME@2x), for screens of twice the pixels.
            for (int scale : { 1, 2 }) {
                const std::string at = scale == 1 ? "" : "@2x";
                if (!Save(Button(picture, false, scale), dir, base + at + ".png")
                    || !Save(Button(picture, true, scale), dir, base + "_on" + at + ".png"))
                    return 1;
                manifest << "dib " << base << "_n" << at << " lzss file=" << base << at << ".png\n"
                         << "dib " << base << "_p" << at << " lzss file=" << base << "_on" << at << ".png\n"
                         << "dib " << base << "_h" << at << " lzss file=" << base << at << ".png lighten=8\n"
                         << "dib " << base << "_d" << at << " lzss file=" << base << at << ".png opacity=40\n";
            }
        }
    }
    manifest.close();
    if (!manifest) {
        std::fprintf(stderr, "vtptool pictograms: cannot write %s/manifest.txt\n", dir.c_str());
        return 1;
    }
    return 0;
}
