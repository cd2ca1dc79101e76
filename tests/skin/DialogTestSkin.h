// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small dialog skin for the dialog tests: the default background pieces,
// the message box's buttons, labels and check box, texts, help markers
// and a splash picture, drawn here and compiled into a container.

#include <string>

#include "tests/skin/SkinTestUtil.h"

namespace skintest {

// Colours of the default background's tile and top and bottom stripes; the dialog tests compare
// pixels against them.
constexpr uint32_t kDlgTile = 0xFF27303F;
constexpr uint32_t kDlgTop = 0xFF303A4C;
constexpr uint32_t kDlgBottom = 0xFF222A38;

inline bool CompileDialogSkin(CXRFile& file)
{
    std::string m;
    // Writes a solid PNG under the given name and adds a stored dib record for it to the manifest.
    auto dib = [&m](const std::string& name, int w, int h, uint32_t colour) {
        WriteSolidPng(name + ".png", w, h, colour);
        m += "dib " + name + " stored file=" + name + ".png\n";
    };
    dib("DlgBackTile", 8, 8, kDlgTile);
    // The stripe heights (28 and 44) and the 1-pixel bevel widths decide which rows and columns of
    // the built background the tests read.
    dib("TopStripe", 8, 28, kDlgTop);
    dib("BottomStripe", 8, 44, kDlgBottom);
    dib("DlgFrontBevel", 1, 8, 0xFF3D4A60);
    dib("DlgBackBevel", 1, 8, 0xFF141A24);
    for (const char* button : { "OKButton", "YesButton", "NoButton", "CancelButton", "SaveButton", "DontSaveButton" }) {
        const std::string b(button);
        std::string images;
        for (int s = 0; s < 4; ++s) {
            // Each button's four pictures differ only by s in the blue byte, so each has its own
            // distinct value; the record lists them in order 0 to 3.
            dib(b + std::to_string(s), 60, 24, 0xFF3A4A66 + s);
            images += (s ? "," : "") + b + std::to_string(s);
        }
        m += "wnd " + b + " stored rect=0,0,60,24 images=" + images + "\n";
    }
    std::string check;
    for (int s = 0; s < 8; ++s) {
        // The check box has eight pictures: the first four grey and the last four in the accent
        // colour.
        dib("Check" + std::to_string(s), 14, 14, s < 4 ? 0xFF5D6878 : 0xFF4CC2A8);
        check += (s ? "," : "") + std::string("Check") + std::to_string(s);
    }
    m += "wnd DontShowAgainCheck stored rect=0,0,14,14 images=" + check + "\n";
    for (int i = 1; i <= 7; ++i)
        dib("HlpDlgNo" + std::to_string(i), 20, 20, 0xFF4CC2A8);
    dib("Splash", 40, 30, 0xFF4CC2A8);
    dib("AboutBack", 200, 120, 0xFF27303F);
    // ErrorDlg names no picture, so its background is built from the pieces; it supplies default
    // text, a title and the WAV_ERROR sound.
    m += "font DlgFont stored face=\"DejaVu Sans\" height=-13 color=0xFFE8EDF4 back=0 smooth=0 shadow=0\n"
         "font ToolTipFont stored face=\"DejaVu Sans\" height=-11 color=0xFF102030 back=0xFFFFFFE0\n"
         "wnd DlgTitle stored rect=12,6,10,10 images=DlgFont\n"
         "wnd DlgMessage stored rect=12,40,10,10 images=DlgFont\n"
         "wnd DlgCheckText stored rect=12,80,10,10 images=DlgFont\n"
         "wnd ErrorDlg stored rect=0,0,300,140 text=\"Default message\" title=\"Default title\" sounds=WAV_ERROR\n"
         "wnd PictureDlg stored rect=0,0,1,1 images=AboutBack\n"
         "wnd BrokenDlg stored rect=0,0,100,100 images=NoSuchPicture\n"
         "wnd AboutDlg stored rect=0,0,1,1 images=AboutBack\n"
         "wnd AboutDlgText stored rect=10,10,180,100 text=\"About this program\" images=DlgFont\n"
         "wnd HlpDlgSR1Pos stored rect=10,10,20,20\n"
         "wnd HlpDlgSR2Pos stored rect=40,10,20,20\n"
         "wnd HlpDlgSR3Pos stored rect=70,10,20,20\n"
         "wnd HlpDlgSR1Txt stored rect=10,40,10,10 text=\"Sound\" images=DlgFont\n"
         "wnd HlpDlgSR2Txt stored rect=10,60,10,10 text=\"Quality\" images=DlgFont\n"
         "wnd HlpDlgSR3Txt stored rect=10,80,10,10 text=\"Mail\" images=DlgFont\n"
         "text ERROR_FILE_NAME stored value=\"The file name is not accepted.\"\n"
         "text ERROR_LEADTOOLS stored value=\"The picture could not be read.\"\n"
         "text IDS_Q stored value=\"Save the changes?\"\n"
         "text IDS_T stored value=\"Question\"\n"
         "text IDS_SAVE stored value=\"&Save\"\n"
         "text TIP_OK stored value=\"Confirm\"\n"
         "text TIP_OK_1 stored value=\"Confirms the dialog.\"\n"
         "text TIP_CANCEL stored value=\"Cancel\"\n"
         "text TIP_CONVERT_2 stored value=\"Only the most detailed text.\"\n";
    return Compile("dialogs", m, file);
}

} // namespace skintest

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>

namespace skintest {

// Sends a press and then a release with no modifiers, delivered at once rather than queued.
inline void Key(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// Processes events until done() holds or the time runs out; true when it held.
template <class Pred>
bool WaitUntil(Pred done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // done() is checked before the clock, so a condition that already holds returns true at once.
    // Otherwise events are processed for up to 10 ms per turn, with a 1 ms sleep between turns.
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// One dialog skin for every test of a suite.
class DialogSkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Compiled once per suite and shared by every test in it, then deleted in
        // TearDownTestSuite.
        file = new CXRFile;
        ASSERT_TRUE(CompileDialogSkin(*file));
    }
    static void TearDownTestSuite()
    {
        delete file;
        file = nullptr;
    }

    static inline CXRFile* file = nullptr;
    // A fresh player for each test, whose log lets a test check which sounds played.
    RecordingPlayer sounds;
};

} // namespace skintest
