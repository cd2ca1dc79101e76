// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A container with every record the Head room and the hints dialog look
// up, drawn as plain coloured pictures, and the bundled head photos.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "container/CXRFile.h"
#include "face/CEarHint.h"
#include "face/CNoseHint.h"
#include "project/CFaceProject.h"
#include "model/CVArray.h"
#include "image/CKXDib.h"

namespace headtest {

inline std::string ScratchDir()
{
    // Made once per process, under the scratch root and named by the process id, so test processes
    // running side by side do not share files.
    static const std::string dir = [] {
        std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/headroom_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

inline std::string Scratch(const std::string& name) { return ScratchDir() + "/" + name; }

// Bundled test files are read from the head folder of the test data directory.
inline std::string DataPath(const std::string& name) { return std::string(VT_TEST_DATA_DIR) + "/head/" + name; }

inline void Picture(const std::string& name, int w, int h, QRgb colour)
{
    // A one-colour PNG, written to the scratch directory as name.png for a manifest record to
    // name.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(QString::fromStdString(Scratch(name + ".png")), "PNG");
}

// A record NAME at (x, y) with one w x h picture per button state.
inline std::string Control(const std::string& name, int x, int y, int w, int h, int pictures, QRgb colour)
{
    // Returns two manifest lines: a picture record for the PNG and a window record whose images
    // list repeats that picture once per state, so 4 pictures for HRReset gives four HRReset_pic
    // names.
    Picture(name, w, h, colour);
    std::string images;
    for (int i = 0; i < pictures; ++i)
        images += (i ? "," : "") + name + "_pic";
    return "dib " + name + "_pic stored file=" + name + ".png\n" + "wnd " + name + " stored rect=" + std::to_string(x)
        + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + " images=" + images + "\n";
}

inline std::unique_ptr<CXRFile> MakeContainer()
{
    // Records looked up by name in the container: an error title, the project file filter, and the
    // rectangles of the 3D view and the hints dialog's parts.
    std::string m = "text IDS_VT_ERROR stored value=\"Error\"\n"
                     "text ProjectInputFilter stored value=\"Projects (*.vtp)|*.vtp||\"\n"
                     "wnd HR3DWnd stored rect=20,60,453,331\n"
                     "wnd HintOK stored rect=500,420,60,26\n"
                     "wnd HintCancel stored rect=570,420,60,26\n"
                     "wnd HintFrontView stored rect=40,40,280,300\n"
                     "wnd HintSideView stored rect=340,40,280,300\n";
    Picture("room", 800, 600, qRgba(40, 50, 70, 255));
    // The Head room record, with its background picture.
    m += "dib RoomBack stored file=room.png\nwnd HeadRoom stored title=\"Head\" rect=0,0,800,600 images=RoomBack\n";
    // Every control the rooms and the hints dialog look up, each as a picture and a window record
    // in one shared colour; pictures is the number of states.
    const struct {
        const char* name;
        int x, y, w, h, pictures;
    } controls[] = {
        { "FileButton", 10, 10, 40, 30, 4 },     { "HRConvertButton", 500, 500, 80, 30, 4 },
        { "HRReset", 600, 500, 40, 30, 4 },      { "HRLoadTop", 500, 60, 40, 30, 4 },
        { "HRLoadBottom", 500, 280, 40, 30, 4 }, { "HROpenHintB", 550, 60, 40, 30, 4 },
        { "HROpenHintT", 550, 280, 40, 30, 4 },  { "CameraRotate", 100, 420, 40, 40, 4 },
        { "CameraDistance", 150, 420, 40, 40, 4 }, { "CameraMove", 200, 420, 40, 40, 4 },
        { "FViewWnd", 600, 60, 160, 200, 1 },    { "SViewWnd", 600, 280, 160, 200, 1 },
        { "FaceProgress", 20, 540, 300, 12, 2 }, { "PrevButton", 20, 420, 60, 26, 4 },
        { "NextButton", 90, 420, 60, 26, 4 },    { "OKButton", 0, 0, 60, 26, 4 },
        { "CancelButton", 0, 0, 60, 26, 4 },     { "HintSFTSlider", 0, 0, 15, 150, 2 },
        { "HintSFBSlider", 0, 0, 15, 150, 2 },   { "HintSSTSlider", 0, 0, 15, 150, 2 },
        { "HintSSBSlider", 0, 0, 15, 150, 2 },   { "HlpLineSlider", 60, 360, 200, 15, 2 },
        { "HintThinCurve", 400, 350, 30, 30, 4 }, { "HintMediumCurve", 440, 350, 30, 30, 4 },
        { "HintFatCurve", 480, 350, 30, 30, 4 }, { "NoseHintButton", 100, 350, 30, 30, 4 },
        { "LeftEarHint", 140, 350, 30, 30, 4 },  { "RightEarHint", 180, 350, 30, 30, 4 },
        { "HintClearHair", 100, 350, 30, 30, 4 }, { "HintMaskSize", 200, 350, 30, 30, 12 },
    };
    for (const auto& c : controls)
        m += Control(c.name, c.x, c.y, c.w, c.h, c.pictures, qRgba(90, 110, 140, 255));
    // The slider knobs are smaller than their tracks.
    const std::string manifestPath = Scratch("head.txt");
    // Truncated, so each call writes the manifest afresh.
    std::ofstream(manifestPath, std::ios::binary | std::ios::trunc) << m;
    // The manifest is compiled by the xrfc tool into head.xrf; the paths are single-quoted for the
    // shell, and the tool's output is discarded.
    const std::string command = std::string(VT_BINARY_DIR) + "/tools/xrfc/xrfc '" + manifestPath + "' '"
        + Scratch("head.xrf") + "' > /dev/null";
    const int status = std::system(command.c_str());
    auto file = std::make_unique<CXRFile>();
    // Null when the tool did not exit normally, exited with a non-zero status, or its output
    // failed to open.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || file->Open(Scratch("head.xrf")) != CXRFile::Ok)
        return nullptr;
    return file;
}

// A photo file read into a 32-bit image (rows bottom-up in memory).
inline bool ReadPhoto(const std::string& path, CKXDib& dib)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return false;
    // Converted so each scan line holds width times 4 bytes, matching a row of the 32-bit image.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!dib.Create(image.width(), image.height(), 32))
        return false;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(dib.GetRow(image.height() - 1 - y), image.constScanLine(y), size_t(image.width()) * 4);
    return true;
}

// The bundled hints into the project's outlines.
inline void ReadHints(CFaceProject& project)
{
    // Lines read "name frontX frontY sideX sideY"; blank lines and lines starting with # are
    // skipped.
    std::ifstream in(headtest::DataPath("lps_hints.txt"));
    std::map<std::string, std::unique_ptr<CVArray>> lists;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        float fx, fy, sx, sy;
        fields >> name >> fx >> fy >> sx >> sy;
        // The first line of a name makes its list; later lines of that name are added in file
        // order.
        auto& list = lists[name];
        if (!list)
            list = std::make_unique<CVArray>();
        // The front and side coordinates become the first four vertex fields, and the rest are
        // zero.
        list->Add(CVertex(fx, fy, sx, sy, 0, 0, 0, 0, 0));
    }
    project.GetNoseHint()->SetPointList(std::move(lists["nose"]));
    // ear1 is the ear on the photo's left: the person's right ear.
    project.GetRightEarHint()->SetPointList(std::move(lists["ear1"]));
    project.GetLeftEarHint()->SetPointList(std::move(lists["ear2"]));
}

// Mouse and keys as the window system delivers them.
inline void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
{
    // Sent synchronously, with the global position mapped from the widget's own.
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
// A press carries its button both as the changed button and as the held buttons.
inline void Press(QWidget* w, Qt::MouseButton button, QPoint at) { Mouse(w, QEvent::MouseButtonPress, button, button, at); }
inline void Move(QWidget* w, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    // A move changes no button; buttons are those held during it, left by default.
    Mouse(w, QEvent::MouseMove, Qt::NoButton, buttons, at);
}
inline void Release(QWidget* w, Qt::MouseButton button, QPoint at)
{
    // After a release no button is held.
    Mouse(w, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}
inline void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers)
{
    // Sends the key press alone, with no release.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &press);
}
// Lets the event loop run (paints, timers) for a while.
inline void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed at most 10 ms at a time until ms have passed, so timers and paints due
    // in that time run.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace headtest
