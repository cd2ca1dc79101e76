// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool skin-demo: composes a small skinned room from a container, the
// way the program's rooms are composed, and saves what the skin root shows.
// The room is RECORD; its controls are the records RECORD + "Label",
// "Button1".."Button3", "Caption", "Slider" and "Progress".

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <memory>

#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "container/CXRFile.h"
#include "skin/CTBackWnd.h"
#include "skin/CTButton.h"
#include "skin/CTProgress.h"
#include "skin/CTRootWnd.h"
#include "skin/CTSlider.h"
#include "skin/CTStatic.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OffscreenArgs.h"

namespace {

struct DemoRoom {
    CTRootWnd root;
    CTBackWnd room;
    CTStatic label;
    CTButton buttons[3];
    CTStatic captions[3];
    CTSlider slider;
    CTProgress progress;
};

// Builds the room; false with a message on the first record that fails.
bool Build(DemoRoom& d, CXRFile& file, const std::string& record)
{
    auto check = [&record](int rc, const std::string& name) {
        if (rc != 0)
            std::fprintf(stderr, "vtptool skin-demo: record '%s%s' failed with %d\n", record.c_str(), name.c_str(), rc);
        return rc == 0;
    };
    d.root.setWindowTitle("skin-demo");
    d.root.show();
    if (!check(d.room.Create(&file, record, CTWnd::kVisible, &d.root), ""))
        return false;
    d.root.SetContent(&d.room);
    d.root.resize(d.room.size());
    if (!check(d.label.Create(&file, record + "Label", CTWnd::kVisible, &d.room), "Label"))
        return false;
    d.label.SetTextCentered(d.label.Text(), d.label.geometry(), false);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Button" + std::to_string(i + 1);
        if (!check(d.buttons[i].Create(&file, record + name, CTWnd::kVisible, &d.room, 100 + i), name)
            || !check(d.captions[i].Create(&file, record + "Caption", CTWnd::kVisible, &d.room), "Caption"))
            return false;
        d.buttons[i].AttachLabel(&d.captions[i]);
    }
    // One button as the radio group holds it, one in its second set
    // disabled (its grey picture is made from the normal one).
    d.buttons[0].AddToGroup(&d.buttons[1], true);
    d.buttons[1].Lock(CTButton::kPressed, false);
    d.buttons[2].SelectSet(1, false);
    d.buttons[2].setEnabled(false);
    if (!check(d.slider.Create(&file, record + "Slider", CTWnd::kVisible, &d.room), "Slider")
        || !check(d.progress.Create(&file, record + "Progress", CTWnd::kVisible, &d.room), "Progress"))
        return false;
    d.slider.SetLayout(CTSlider::kHorizontal, QMargins(0, 0, 0, 0));
    d.slider.SetPos(65, true);
    d.progress.SetPos(40, false, nullptr, true);
    d.room.Redraw();
    return true;
}

} // namespace

int RunSkinDemo(const CommandArgs& words)
{
    CommandLine line("skin-demo");
    if (!line.Parse(words, 3, 3))
        return kUsageExit;
    const CommandArgs& args = line.Operands();
    // No display is needed: the picture is what the root would paint.
    OffscreenArgs qtArgs;
    QApplication app(qtArgs.argc, qtArgs.argv);

    CXRFile file;
    if (int rc = file.Open(args[0]); rc != CXRFile::Ok) {
        std::fprintf(stderr, "vtptool skin-demo: cannot open %s (container result %d)\n", args[0].c_str(), rc);
        return rc;
    }
    auto demo = std::make_unique<DemoRoom>();
    if (!Build(*demo, file, args[1]))
        return 2;
    const QImage picture = demo->root.grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return Diagnostics::Fail("skin-demo", "writing the picture failed", "it could not be encoded", ERR_IMAGE_LIBRARY);
    if (const int status = CFileTarget::WriteBytes(args[2], png.constData(), size_t(png.size())))
        return Diagnostics::Fail("skin-demo", "writing the picture failed", status);
    std::printf("%s: %dx%d\n", args[2].c_str(), picture.width(), picture.height());
    return 0;
}
