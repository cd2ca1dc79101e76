// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small skins for the toolkit tests: pictures are drawn here and saved as
// PNG files, a manifest names them together with records and fonts, and
// the resource compiler turns both into a container in the scratch folder.

#include <QImage>
#include <QRgb>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "skin/CTSound.h"

namespace skintest {

// One folder per test process: ctest runs the tests of this program in
// parallel processes, which must not rewrite each other's containers.
inline std::string ScratchDir()
{
    static const std::string dir = [] {
        std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/skin_" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

inline std::string Scratch(const std::string& name)
{
    return ScratchDir() + "/" + name;
}

// A picture whose every pixel comes from colour(x, y) (top-down, ARGB).
inline void WritePng(const std::string& file, int w, int h, const std::function<QRgb(int, int)>& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour(x, y));
    }
    image.save(QString::fromStdString(Scratch(file)), "PNG");
}

inline void WriteSolidPng(const std::string& file, int w, int h, QRgb colour)
{
    WritePng(file, w, h, [colour](int, int) { return colour; });
}

// Compiles the manifest (file names relative to the scratch folder) and opens the container; false when xrfc fails.
inline bool Compile(const std::string& name, const std::string& manifest, CXRFile& file)
{
    const std::string manifestPath = Scratch(name + ".txt");
    std::ofstream(manifestPath, std::ios::binary | std::ios::trunc) << manifest;
    const std::string command = std::string(VT_BINARY_DIR) + "/tools/xrfc/xrfc '" + manifestPath + "' '"
        + Scratch(name + ".xrf") + "'";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return file.Open(Scratch(name + ".xrf")) == CXRFile::Ok;
}

// A pixel of a 32-bit picture as ARGB, by top-down position.
inline uint32_t Pixel(const CKXDib& dib, int x, int y)
{
    const uint8_t* p = dib.GetRow(dib.GetHeight() - 1 - y) + 4 * x;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline std::unique_ptr<CKXDib> SolidDib(int w, int h, uint32_t argb, bool blend = true)
{
    auto dib = std::make_unique<CKXDib>(w, h, 32);
    dib->FillValue(argb);
    dib->SetBlendMode(blend ? 1 : 0);
    return dib;
}

// Hears the controls' sounds instead of the sound device.
class RecordingPlayer : public CTSound::Player {
public:
    RecordingPlayer() { CTSound::SetPlayer(this); }
    ~RecordingPlayer() override { CTSound::SetPlayer(nullptr); }
    bool Play(const std::string& name, bool loop, CXRFile*) override
    {
        log += "play " + name + (loop ? " loop;" : ";");
        return true;
    }
    bool Stop(const std::string& name) override
    {
        log += "stop " + name + ";";
        return true;
    }
    std::string log;
};

} // namespace skintest

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "skin/CTBackWnd.h"

namespace skintest {

// A mouse event as the window system would deliver it, at a point of the
// widget, with keyboard modifiers.
inline void Mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    // A move carries the buttons held down (button; NoButton for none).
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), which, held, keys);
    QCoreApplication::sendEvent(widget, &event);
}

inline void Click(QWidget* widget, QPoint local = QPoint(1, 1))
{
    Mouse(widget, QEvent::MouseButtonPress, local);
    Mouse(widget, QEvent::MouseButtonRelease, local);
}

// A room that writes down the commands and notifications it hears.
class RecordingRoom : public CTBackWnd {
public:
    void OnTCommand(int id, int code, QWidget* control) override
    {
        commands.push_back({ id, code, control });
    }
    int OnTXYChanged(int wParam, QWidget*) override
    {
        xyWParam = wParam;
        ++xyChanges;
        return 0;
    }
    int OnTSliderChanged(int, QWidget*) override
    {
        ++sliderChanges;
        return 0;
    }
    struct Command {
        int id;
        int code;
        QWidget* control;
    };
    std::vector<Command> commands;
    int xyChanges = 0;
    int xyWParam = 0;
    int sliderChanges = 0;
};

} // namespace skintest
