// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool view: shows a project in the 3D window and plays its keyframes,
// until the window is closed. Needs a display.

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "render/CDisplayDevice.h"
#include "render/qt/C3DWindow.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

namespace {

// A calm vertical gradient behind the head, in place of a room's skin.
void PaintBackdrop(CKXDib& skin)
{
    const int w = skin.GetWidth(), h = skin.GetHeight();
    for (int y = 0; y < h; ++y) {
        const uint32_t shade = uint32_t(24 + 40 * y / h);
        const uint32_t pixel = 0xFF000000u | shade << 16 | (shade + 8) << 8 | (shade + 24);
        uint8_t* row = skin.GetRow(h - 1 - y);
        for (int x = 0; x < w; ++x)
            std::memcpy(row + x * 4, &pixel, 4);
    }
}

// Space starts and stops playback, Escape closes the window.
class ViewWindow : public C3DWindow {
public:
    explicit ViewWindow(int steps) : m_steps(steps) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
        } else if (event->key() == Qt::Key_Space) {
            if (IsPlaying())
                Stop();
            else
                Play(m_steps);
        } else {
            C3DWindow::keyPressEvent(event);
        }
    }

private:
    int m_steps;
};

} // namespace

int RunView(const CommandArgs& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "vtptool view: wrong usage: needs IN.vtp [--steps N] (see vtptool view --help)\n");
        return kUsageExit;
    }
    int steps = 25;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--steps" && i + 1 < args.size()) {
            steps = std::atoi(args[++i].c_str());
            if (steps < 1 || steps > 1000) {
                std::fprintf(stderr, "vtptool view: --steps takes 1 to 1000\n");
                return kUsageExit;
            }
        } else {
            std::fprintf(stderr, "vtptool view: unknown option '%s' (see vtptool view --help)\n", args[i].c_str());
            return kUsageExit;
        }
    }

    CFaceProject project;
    project.New(0);
    if (!project.Load(args[0])) {
        const int status = project.GetStatus() ? project.GetStatus() : ERR_FILE_FORMAT;
        return Diagnostics::Fail("view", "loading the project failed", status);
    }

    int argc = 1;
    char name[] = "vtptool";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);

    ViewWindow window(steps);
    window.setWindowTitle(QStringLiteral("VTPlus - %1").arg(QString::fromStdString(args[0])));
    window.resize(C3DWindow::kWidth, C3DWindow::kHeight);
    CKXDib skin(C3DWindow::kWidth, C3DWindow::kHeight, 32);
    PaintBackdrop(skin);
    window.SetSkinBitmap(&skin);
    CDisplayDevice display;
    if (!window.CreateRenderer(&display)) {
        std::fprintf(stderr, "vtptool view: the renderer could not start\n");
        return 1;
    }
    window.SetObject(project.GetObject());
    if (CKXDib* texture = project.GetTexture(); texture && !texture->IsEmpty())
        window.SetTexture(*texture);
    window.SetEffectArray(&project.GetEffectArray());
    window.show();
    if (project.GetEffectArray().CountKeyframes() > 0)
        window.Play(steps);
    std::printf("Space starts and stops playback, Escape closes the window.\n");
    return app.exec();
}
