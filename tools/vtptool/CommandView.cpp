// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool view: shows a project in the 3D window and plays its keyframes,
// until the window is closed. Needs a display. The head shows the stored
// texture first and one painted again from the photos at 1024 x 1024 once
// it is ready, as in the program.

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
#include "platform/CDisplayCheck.h"
#include "render/CDisplayDevice.h"
#include "render/qt/C3DWindow.h"
#include "render/qt/CViewTexture.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/HeadBuild.h"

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
    CommandLine line("view");
    int steps = 25;
    if (!line.Parse(args, 1, 1) || !line.Int("--steps", 1, 1000, steps))
        return kUsageExit;
    const std::string& in = line.Operand(0);

    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("view", "loading the project failed", project.GetStatus());
    // Its connection stays open until Qt has its own.
    CDisplayCheck displayCheck;
    if (!displayCheck.Available()) {
        std::fprintf(stderr, "vtptool view: %s\n", CDisplayCheck::Message());
        return 1;
    }

    int argc = 1;
    char name[] = "vtptool";
    char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    displayCheck.Close();

    ViewWindow window(steps);
    window.setWindowTitle(QStringLiteral("VTPlus - %1").arg(QString::fromStdString(in)));
    window.resize(C3DWindow::kWidth, C3DWindow::kHeight);
    CKXDib skin(C3DWindow::kWidth, C3DWindow::kHeight, 32);
    PaintBackdrop(skin);
    window.SetSkinBitmap(&skin);
    CDisplayDevice display;
    if (!window.CreateRenderer(&display)) {
        return Diagnostics::Fail("view", "showing the head failed", "the renderer could not start", ERR_UNKNOWN);
    }
    window.SetObject(project.GetObject());
    if (CKXDib* texture = project.GetTexture(); texture && !texture->IsEmpty())
        window.SetTexture(*texture);
    window.SetEffectArray(&project.GetEffectArray());
    CViewTexture painted;
    painted.SetView(&window);
    painted.Start(project, AdjustsIllumination());
    window.show();
    if (project.GetEffectArray().CountKeyframes() > 0)
        window.Play(steps);
    std::printf("Space starts and stops playback, Escape closes the window.\n");
    return app.exec();
}
