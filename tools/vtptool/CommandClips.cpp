// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool clips: the room transition clips, made from a project's head.
// For every ordered pair of the room codes h, l, p it writes
// <old>t<new>f_xlo.vta, _low.vta and _med.vta: the old room slides out to
// the left while the new one comes in from the right and the head turns in
// front of them, with a soft whoosh (a WAVE file) as sound.
//
// vtptool progress-frames: the pictures of the animated progress display,
// a head that fades in and then turns once, each also drawn at twice the
// size (NAME@2x), with the manifest fragment that stores them and the
// display's record "VTProgress".

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "media/CWaveImage.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/vtptool/CClipWriter.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/FrameRenderer.h"
#include "tools/vtptool/SceneOptions.h"

namespace {

constexpr int kFrameRate = 20;
constexpr int kClipFrames = 16; // 0.8 s
constexpr int kSampleRate = 22050;

struct Room {
    char code;
    const char* name;
    QColor accent;
};

const Room kRooms[] = {
    { 'h', "Head", QColor(0x4c, 0xc2, 0xa8) },
    { 'l', "Ziruruz", QColor(0x6f, 0x9c, 0xf0) },
    { 'p', "Service", QColor(0xf0, 0xa8, 0x30) },
};

struct Size {
    const char* suffix;
    int width, height, quality;
};

const Size kSizes[] = { { "_xlo", 200, 150, 8 }, { "_low", 400, 300, 5 }, { "_med", 800, 600, 3 } };

struct Head {
    CFaceProject project;
    C3DObject* object = nullptr;
    CKXDib texture;
};

bool LoadHead(const char* command, const std::string& path, Head& head)
{
    head.project.New(0);
    if (!head.project.Load(path) || !(head.object = head.project.GetObject()) || head.object->TriangleIndices().GetSize() == 0) {
        std::fprintf(stderr, "vtptool %s: %s holds no head\n", command, path.c_str());
        return false;
    }
    if (head.project.GetTexture())
        head.texture.CopyFrom(*head.project.GetTexture());
    return true;
}

// The head turned by angle degrees, as a picture whose background (pure
// black from the renderer) is transparent. The default camera leaves a wide
// margin around the bust, so the centre of a larger frame is kept.
bool RenderHead(const char* command, Head& head, float angle, float tilt, int size, QImage& out)
{
    SceneOptions pose;
    pose.rotate = true;
    pose.rotX = tilt;
    pose.rotY = angle;
    C3DCamera camera;
    C3DLights lights;
    if (!pose.Apply(command, head.project.GetEffectArray(), *head.object, camera, lights))
        return false;
    const int full = size * 5 / 3;
    CKXDib frame;
    if (!RenderFrame(command, *head.object, camera, lights, head.texture, full, full, false, "CCW", frame))
        return false;
    out = CDibPainter::ToQImage(frame, false).convertToFormat(QImage::Format_ARGB32).copy((full - size) / 2, (full - size) / 2, size, size);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = (row[x] & 0xFFFFFF) ? (row[x] | 0xFF000000u) : 0u;
    }
    return true;
}

// A room as the clip shows it: the room background, its title bar with
// the room's name, and an accent line.
void DrawRoom(QPainter& p, const Room& room, double x, int w, int h)
{
    const double s = h / 600.0;
    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor(0x1b, 0x22, 0x31));
    back.setColorAt(1, QColor(0x34, 0x40, 0x56));
    p.fillRect(QRectF(x, 0, w, h), back);
    p.fillRect(QRectF(x, 0, w, 52 * s), QColor(0x27, 0x30, 0x3f));
    p.fillRect(QRectF(x, 52 * s, w, std::max(1.0, 3 * s)), room.accent);
    p.fillRect(QRectF(x, h - 24 * s, w, 24 * s), QColor(0x27, 0x30, 0x3f));
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(8, int(std::lround(17 * s))));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xe8, 0xed, 0xf4));
    p.drawText(QRectF(x + 20 * s, 0, w / 2.0, 52 * s), Qt::AlignVCenter | Qt::AlignLeft, room.name);
    // Panels where the room's controls sit.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x27, 0x30, 0x3f));
    p.drawRoundedRect(QRectF(x + 20 * s, 76 * s, 200 * s, 470 * s), 12 * s, 12 * s);
    p.drawRoundedRect(QRectF(x + 580 * s, 76 * s, 200 * s, 470 * s), 12 * s, 12 * s);
}

// Text needs the GUI's font database; no display is needed.
std::unique_ptr<QGuiApplication> GuiForText()
{
    if (QCoreApplication::instance())
        return nullptr;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt says so; the pictures do not care.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && !message.startsWith(QLatin1String("QStandardPaths:")))
            std::fprintf(stderr, "vtptool: %s\n", qPrintable(message));
    });
    static int argc = 1;
    static char name[] = "vtptool";
    static char* argv[] = { name, nullptr };
    return std::make_unique<QGuiApplication>(argc, argv);
}

double Ease(double t)
{
    return t * t * (3 - 2 * t);
}

bool QImageToDib(const QImage& image, CKXDib& dib)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (!dib.Create(argb.width(), argb.height(), 32))
        return false;
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(dib.GetRow(argb.height() - 1 - y), argb.constScanLine(y), size_t(argb.width()) * 4);
    return true;
}

// Entry 0 is blank; 1..6 the head fading in; 7..26 one turn, with the
// accent ring filling as the work goes on. Drawn on a 96-pixel square at
// scale pixels per point.
constexpr int kProgressSide = 96, kProgressIntro = 6, kProgressTurn = 20;

bool ProgressFrame(Head& head, int n, int scale, QImage& picture)
{
    constexpr int kSide = kProgressSide;
    picture = QImage(kSide * scale, kSide * scale, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    if (n == 0)
        return true;
    const bool intro = n <= kProgressIntro;
    const double turn = intro ? 0 : double(n - kProgressIntro - 1) / kProgressTurn;
    QImage h;
    if (!RenderHead("progress-frames", head, float(360.0 * turn), 0, (kSide - 16) * scale, h))
        return false;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(0x14, 0x1a, 0x24), 4));
    p.setBrush(QColor(0x27, 0x30, 0x3f));
    p.setOpacity(intro ? double(n) / kProgressIntro : 1.0);
    p.drawEllipse(QRectF(3, 3, kSide - 6, kSide - 6));
    // The head at the picture's own pixels, one for one.
    p.drawImage(QRectF(8, 8, kSide - 16, kSide - 16), h);
    if (!intro) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x4c, 0xc2, 0xa8), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(3, 3, kSide - 6, kSide - 6), 90 * 16, -int(std::lround(360 * 16 * (turn + 1.0 / kProgressTurn))));
    }
    return true;
}
} // namespace

int RunClips(const CommandArgs& words)
{
    CommandLine line("clips");
    if (!line.Parse(words, 3, 3))
        return kUsageExit;
    const CommandArgs& args = line.Operands();
    const auto gui = GuiForText();
    Head head;
    if (!LoadHead("clips", args[0], head))
        return 1;
    CWaveImage whoosh;
    std::string error;
    if (!CWaveImage::LoadFile(args[1], whoosh, error) || whoosh.Channels() != 1 || whoosh.SampleRate() != kSampleRate) {
        std::fprintf(stderr, "vtptool clips: %s: %s\n", args[1].c_str(), error.empty() ? "not 22,050 Hz mono" : error.c_str());
        return 1;
    }
    std::vector<int16_t> sound(size_t(kClipFrames) * kSampleRate / kFrameRate, 0);
    std::copy_n(whoosh.Samples().begin(), std::min(sound.size(), whoosh.Samples().size()), sound.begin());

    for (const Size& size : kSizes) {
        // The head is the same in every clip of a size: render it once.
        const int headSize = size.height * 2 / 3;
        std::vector<QImage> heads(kClipFrames);
        for (int i = 0; i < kClipFrames; ++i) {
            const double t = double(i) / (kClipFrames - 1);
            if (!RenderHead("clips", head, float(-35 + 70 * Ease(t)), 0, headSize, heads[i]))
                return 1;
        }
        for (const Room& from : kRooms) {
            for (const Room& to : kRooms) {
                if (from.code == to.code)
                    continue;
                const std::string path = args[2] + "/" + from.code + "t" + to.code + "f" + size.suffix + ".vta";
                CClipWriter writer;
                if (!writer.Open(path + ".tmp", size.width, size.height, kFrameRate, size.quality, kSampleRate)) {
                    std::fprintf(stderr, "vtptool clips: %s: %s\n", path.c_str(), writer.LastError().c_str());
                    return 1;
                }
                for (int i = 0; i < kClipFrames; ++i) {
                    const double t = Ease(double(i) / (kClipFrames - 1));
                    QImage frame(size.width, size.height, QImage::Format_ARGB32);
                    // The rooms meet at a fraction of a pixel; the seam blends
                    // with what is below, so start from a known colour.
                    frame.fill(QColor(0x1b, 0x22, 0x31));
                    {
                        QPainter p(&frame);
                        p.setRenderHint(QPainter::Antialiasing);
                        p.setRenderHint(QPainter::TextAntialiasing);
                        const double shift = t * size.width;
                        DrawRoom(p, from, -shift, size.width, size.height);
                        DrawRoom(p, to, size.width - shift, size.width, size.height);
                        const QImage& h = heads[i];
                        p.drawImage((size.width - h.width()) / 2, (size.height - h.height()) / 2 + size.height / 24, h);
                    }
                    CKXDib dib;
                    const int first = i * int(sound.size()) / kClipFrames, last = (i + 1) * int(sound.size()) / kClipFrames;
                    if (!QImageToDib(frame, dib) || !writer.WriteFrame(dib, sound.data() + first, last - first)) {
                        std::fprintf(stderr, "vtptool clips: %s: %s\n", path.c_str(), writer.LastError().c_str());
                        return 1;
                    }
                }
                if (!writer.Close() || std::rename((path + ".tmp").c_str(), path.c_str()) != 0) {
                    std::fprintf(stderr, "vtptool clips: %s: %s\n", path.c_str(), writer.LastError().c_str());
                    return 1;
                }
            }
        }
    }
    return 0;
}

int RunProgressFrames(const CommandArgs& words)
{
    CommandLine line("progress-frames");
    if (!line.Parse(words, 2, 2))
        return kUsageExit;
    const CommandArgs& args = line.Operands();
    const auto gui = GuiForText();
    Head head;
    if (!LoadHead("progress-frames", args[0], head))
        return 1;
    std::string manifest = "# The animated progress display's pictures, written by vtptool progress-frames.\n";
    std::string images;
    for (int n = 0; n <= kProgressIntro + kProgressTurn; ++n) {
        const std::string name = "VTProgressFrame" + std::to_string(n);
        // Each also at twice the size (NAME@2x), for screens of twice the pixels.
        for (int scale : { 1, 2 }) {
            QImage picture;
            if (!ProgressFrame(head, n, scale, picture))
                return 1;
            const std::string file = name + (scale == 1 ? "" : "@2x");
            if (!picture.save(QString::fromStdString(args[1] + "/" + file + ".png"))) {
                std::fprintf(stderr, "vtptool progress-frames: %s cannot be written\n", args[1].c_str());
                return 1;
            }
            // The large ones deflated: half the size of LZSS, and read only
            // while the display turns.
            manifest += "dib " + file + (scale == 1 ? " lzss" : " gzip") + " file=" + file + ".png\n";
        }
        images += (n ? "," : "") + name;
    }
    manifest += "wnd VTProgress lzw2 rect=352,252,96,96 images=" + images + " sounds=WAV_PROGRESS,WAV_END\n";
    std::ofstream(args[1] + "/manifest.txt", std::ios::binary | std::ios::trunc) << manifest;
    return 0;
}
