// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own container gives the start-up its splash picture and
// the about box its words, version, credits and Close button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/shell/CVTPlusApp.h"
#include "container/CXRFile.h"
#include "skin/CSplashWnd.h"
#include "skin/CTAbout.h"
#include "skin/CTButton.h"
#include "skin/CTStatic.h"
#include "tests/WaitFor.h"

namespace {

// Checks two screens built from the program's container: the splash must draw its picture around
// the middle of its screen and go away once splashes are turned off, and the about dialog must
// show the version set for the run, its credit text and four widgets stacked inside it. The dialog
// must then close with result 1 after a press and release on its Close button. SetUp opens the
// container from the build tree, and a failed open stops each test before its body runs.
class ProgramContainer : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_file.Open(VT_BINARY_DIR "/app/VTPlus.xrf"), CXRFile::Ok) << "the program's container"; }
    CXRFile m_file;
};

TEST_F(ProgramContainer, TheSplashFindsItsPicture)
{
    // EnableSplash is a switch shared by every test, so it is set here and left set to true at the
    // end.
    CSplashWnd::EnableSplash(true);
    ASSERT_TRUE(CSplashWnd::ShowSplash(&m_file, CVTPlusApp::kSplashPicture));
    ASSERT_TRUE(CSplashWnd::Current());
    // The picture sits in the middle of the black screen.
    const QImage screen = CSplashWnd::Current()->Picture();
    const QPoint middle = screen.rect().center();
    int drawn = 0;
    // The grid has 21 rows (dy from -100 to 100 in steps of 10) and 41 columns (dx from -200 to
    // 200), 861 samples in all. The mask 0xffffff drops alpha, so a sample counts only when its
    // colour is not black.
    for (int dy = -100; dy <= 100; dy += 10)
        for (int dx = -200; dx <= 200; dx += 10)
            drawn += (screen.pixel(middle + QPoint(dx, dy)) & 0xffffff) != 0;
    // 41 * 21 / 2 is 430 in integer division, so at least 431 of the 861 samples must be drawn.
    EXPECT_GT(drawn, 41 * 21 / 2);
    CSplashWnd::EnableSplash(false);
    // The test expects turning splashes off to close the shown splash, and polls for up to 5000
    // ms.
    EXPECT_TRUE(vttest::WaitFor([] { return CSplashWnd::Current() == nullptr; }, 5000));
    CSplashWnd::EnableSplash(true);
}

TEST_F(ProgramContainer, TheAboutBoxShowsVersionCreditsAndCloses)
{
    const QString previous = QCoreApplication::applicationVersion();
    // A known version string lets the version label be searched for it. The previous value is put
    // back at the end.
    QCoreApplication::setApplicationVersion(QStringLiteral("4.5.6"));
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    // open() shows the dialog modal over this shown parent. The last checks expect the parent to
    // be enabled again after the dialog closes.
    CTAbout about(&parent, &m_file);
    ASSERT_EQ(about.LoadResult(), CTDialog::kOk);
    about.open();
    ASSERT_TRUE(vttest::WaitFor([&] { return about.isVisible(); }, 2000));
    ASSERT_TRUE(about.Label() && about.VersionLabel() && about.CreditsLabel() && about.CloseButton());
    EXPECT_NE(about.VersionLabel()->Text().find("4.5.6"), std::string::npos) << about.VersionLabel()->Text();
    EXPECT_NE(about.CreditsLabel()->Text().find("Lee Perry-Smith"), std::string::npos);
    EXPECT_NE(about.CreditsLabel()->Text().find("CC BY 3.0"), std::string::npos);
    // One under the other, all inside the dialog, the button below them.
    const QRect inside = about.rect();
    // It starts null, so the first widget skips the order check and each later top must lie below
    // the previous bottom.
    QRect previousRect;
    for (QWidget* w : { static_cast<QWidget*>(about.Label()), static_cast<QWidget*>(about.VersionLabel()),
                        static_cast<QWidget*>(about.CreditsLabel()), static_cast<QWidget*>(about.CloseButton()) }) {
        EXPECT_TRUE(inside.contains(w->geometry())) << w->metaObject()->className();
        if (!previousRect.isNull())
            EXPECT_GT(w->geometry().top(), previousRect.bottom());
        previousRect = w->geometry();
    }
    EXPECT_TRUE(about.CloseButton()->isVisible());
    // A press and a release on the button, as a click sends them.
    QWidget* close = about.CloseButton();
    const QPointF at = close->rect().center();
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent event(type, at, close->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(close, &event);
    }
    EXPECT_TRUE(vttest::WaitFor([&] { return !about.isVisible(); }, 2000));
    // 1 is QDialog::Accepted.
    EXPECT_EQ(about.result(), 1);
    EXPECT_TRUE(parent.isEnabled());
    QCoreApplication::setApplicationVersion(previous);
}

} // namespace
