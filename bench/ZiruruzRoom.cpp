// SPDX-License-Identifier: GPL-3.0-or-later
// The Ziruruz room with the head scan (tests/data/head):
//   EffectButtonToFrame: an effect button's command until the 3D window has
//   painted the new shape (goal: under 16 ms);
//   PrintA4At300Dpi: the room's 640 x 480 picture printed on an A4 page at
//   300 dpi into a PDF file (goal: under 1 s);
//   StripPictureAtTwice: a film strip picture for a screen of twice the
//   pixels, the keyframe's pose drawn at 226 x 164 (a scroll draws up to
//   three; goal: three within a 16 ms frame).
// Runs off-screen (QT_QPA_PLATFORM=offscreen unless a platform is set) on
// the program's container from the build tree.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/settings/CAppSettings.h"
#include "app/room/CKeyframePictures.h"
#include "app/ziruruz/CStripPictures.h"
#include "app/room/CZiruruzValues.h"
#include "app/shell/CVTMainWnd.h"
#include "app/ziruruz/CZiruruzRoom.h"
#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "image/qt/CPrintDib.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
#include "render/qt/C3DWindow.h"
#include "skin/CTMessageTarget.h"
#include "tools/glb/GlbMesh.h"

namespace {

struct Room {
    CFaceProject project;
    CAppSettings settings;
    std::unique_ptr<CVTMainWnd> wnd;
    CZiruruzRoom* room = nullptr;

    bool Make()
    {
        GlbMesh::Mesh mesh;
        if (!GlbMesh::Read(std::string(VT_TEST_DATA_DIR) + "/head/LeePerrySmith.glb", mesh).empty())
            return false;
        project.New(0);
        GlbMesh::Fill(mesh, *project.GetObject());
        QImage image(QString::fromLatin1(VT_TEST_DATA_DIR "/head/Map-COL.jpg"));
        image = image.convertToFormat(QImage::Format_ARGB32);
        CKXDib& texture = *project.GetTexture();
        if (image.isNull() || !texture.Create(image.width(), image.height(), 32))
            return false;
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(texture.GetRow(image.height() - 1 - y), image.constScanLine(y), size_t(image.width()) * 4);
        auto file = std::make_unique<CXRFile>();
        if (file->Open(VT_BINARY_DIR "/app/VTPlus.xrf") != CXRFile::Ok)
            return false;
        settings.gui.playVideo = 0;
        settings.gui.playSound = 0;
        wnd = std::make_unique<CVTMainWnd>(std::move(file), &project, &settings);
        if (!wnd->SwitchRoom("ZiruruzRoom"))
            return false;
        wnd->Room()->ShowProject();
        if (!wnd->SwitchRoom("ZiruruzRoom"))
            return false;
        room = dynamic_cast<CZiruruzRoom*>(wnd->Room());
        wnd->show();
        return room && wnd->View3D()->HasGeometry();
    }
};

Room& TheRoom()
{
    static Room room;
    static const bool made = room.Make();
    (void)made;
    return room;
}

void EffectButtonToFrame(benchmark::State& state)
{
    Room& r = TheRoom();
    if (!r.room) {
        state.SkipWithError("the room could not be made");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        const int id = CZiruruzRoom::EffectButtonId(k % 10 + 1, 1);
        CTMessageTarget::SendCommand(r.room, id, CTMessageTarget::kClicked, r.room->Control(id));
        // The 3D window's paint of the new shape (grab runs its paint event).
        benchmark::DoNotOptimize(r.wnd->View3D()->grab());
        ++k;
    }
}
BENCHMARK(EffectButtonToFrame)->Unit(benchmark::kMillisecond);

void PrintA4At300Dpi(benchmark::State& state)
{
    Room& r = TheRoom();
    if (!r.room) {
        state.SkipWithError("the room could not be made");
        return;
    }
    const std::string pdf = (std::filesystem::temp_directory_path() / ("vt-bench-print-" + std::to_string(getpid()) + ".pdf")).string();
    for (auto _ : state) {
        CKXDib picture(640, 480, 24);
        r.wnd->View3D()->RenderToBitmap(&picture, 0);
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        CPrintDib print;
        if (print.Print(&picture, &writer) != 1)
            state.SkipWithError("printing failed");
    }
    std::filesystem::remove(pdf);
}
BENCHMARK(PrintA4At300Dpi)->Unit(benchmark::kMillisecond);

void StripPictureAtTwice(benchmark::State& state)
{
    Room& r = TheRoom();
    if (!r.room) {
        state.SkipWithError("the room could not be made");
        return;
    }
    C3DWindow& view = *r.wnd->View3D();
    C3DEffectArray& strip = r.project.GetEffectArray();
    strip.Capture(1, view.Object(), &view.Camera(), &view.Lights());
    CKeyframePictures::DrawCurrent(view, strip, 1);
    for (auto _ : state) {
        // A strip of its own each time: nothing kept from the last one.
        CStripPictures pictures;
        pictures.SetScale(2.0);
        benchmark::DoNotOptimize(pictures.Picture(&view, strip, 1));
    }
    strip.ClearAll();
}
BENCHMARK(StripPictureAtTwice)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheRoom().wnd.reset();
    benchmark::Shutdown();
    return 0;
}
