// SPDX-License-Identifier: GPL-3.0-or-later
// ScreenSaverWindow: the playback at 30 steps, the background, the plain
// saver, and the input that ends it (driven with synthetic events).

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include "model/C3DObject.h"
#include "render/CDisplayDevice.h"
#include "saver/CSaverLogo.h"
#include "saver/ScreenSaverProject.h"
#include "saver/ScreenSaverWindow.h"
#include "SaverTestUtil.h"

namespace {

// Builds the project bytes in memory with SaverTest::ProjectBytes and loads them without a file.
// The numbers in filled become the project's keyframes. The head flag goes straight to
// ProjectBytes; the background test sets it to get something to draw.
bool LoadProject(ScreenSaverProject& project, std::initializer_list<int> filled, bool head = false)
{
    const auto bytes = SaverTest::ProjectBytes(filled, head);
    return project.LoadFromMemory(bytes.data(), bytes.size());
}

// The local position is always (5, 5) and only the global one changes. So the window must judge
// movement by the global position: the same global point twice does not end it, one pixel apart
// does.
void Move(QWidget& w, QPointF global)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(SaverWindow, OneTransitionShows30FramesAt30Steps)
{
    ScreenSaverProject project;
    ASSERT_TRUE(LoadProject(project, { 1, 2 }));
    CDisplayDevice display(1ull << 30);
    ScreenSaverWindow w;
    ASSERT_TRUE(w.StartAnimation(project, &display));
    EXPECT_FALSE(w.IsPlain());
    EXPECT_TRUE(w.IsPlaying());
    // Each transition between two neighbouring keyframes is played in 30 ticks.
    EXPECT_EQ(w.Steps(), 30);
    // The camera starts from the first keyframe, before any tick.
    EXPECT_NEAR(w.Camera().Position().z, 1000, 0.01);
    // The bytes place keyframe n's camera at z = 1000·n with a Y rotation of 10·n, as the single
    // keyframe 4 below shows (4000 and 40). Keyframe 1 therefore starts at 1000 and 10.
    EXPECT_NEAR(w.Camera().RotationY(), 10, 0.01);

    // Ticks 1..30 show steps 0..29 of 1 -> 2, tick 31 the first of 2 -> 1,
    // which is keyframe 2 itself.
    for (int tick = 1; tick <= 30; ++tick) {
        SCOPED_TRACE(tick);
        w.Tick();
        // Tick t shows step t−1 of the 30. Tick 1 gives z = 1000 and tick 30 gives 1000 +
        // 1000·29/30 ≈ 1966.67. Keyframe 2's 2000 is never reached inside this loop.
        EXPECT_NEAR(w.Camera().Position().z, 1000 + 1000.0f * float(tick - 1) / 30.0f, 0.05);
        // By the end of tick 30 the window has already moved on to the pair 2 -> 1. So
        // PlaybackFrom is only checked up to tick 29.
        if (tick < 30) {
            EXPECT_EQ(w.PlaybackFrom(), 1);
        }
    }
    EXPECT_EQ(w.PlaybackFrom(), 2);
    EXPECT_EQ(w.PlaybackTo(), 1);
    // Tick 31 shows step 0 of 2 -> 1, which is keyframe 2 exactly: z = 2000.
    w.Tick();
    EXPECT_NEAR(w.Camera().Position().z, 2000, 0.05);
    // Tick 32 is one step back toward keyframe 1: 2000 − 1000/30 ≈ 1966.67. After the last
    // keyframe, playback runs back to the first.
    w.Tick();
    EXPECT_NEAR(w.Camera().Position().z, 2000 - 1000.0f / 30.0f, 0.05);
}

// With one keyframe, From and To are both 4. Seventy ticks span more than two 30-step transitions
// and the camera never moves.
TEST(SaverWindow, ASingleKeyframeStaysStill)
{
    ScreenSaverProject project;
    ASSERT_TRUE(LoadProject(project, { 4 }));
    CDisplayDevice display(1ull << 30);
    ScreenSaverWindow w;
    ASSERT_TRUE(w.StartAnimation(project, &display));
    // A model vertex is kept from before the ticks and compared exactly afterwards. This shows
    // that playback leaves the project's model vertices unchanged.
    const Vektor_3 corner = project.GetObject().ModelVertices()[0].position;
    for (int tick = 0; tick < 70; ++tick) {
        w.Tick();
        ASSERT_NEAR(w.Camera().Position().z, 4000, 0.01) << tick;
        ASSERT_NEAR(w.Camera().RotationY(), 40, 0.01) << tick;
        ASSERT_EQ(w.PlaybackFrom(), 4);
        ASSERT_EQ(w.PlaybackTo(), 4);
    }
    const Vektor_3 after = project.GetObject().ModelVertices()[0].position;
    EXPECT_EQ(after.x, corner.x);
    EXPECT_EQ(after.y, corner.y);
    EXPECT_EQ(after.z, corner.z);
}

// The head turns over the picture chosen as background: the desktop as it
// was (scaled to the window), or black.
TEST(SaverWindow, DrawsTheHeadOverTheChosenBackground)
{
    ScreenSaverProject project;
    ASSERT_TRUE(LoadProject(project, { 3, 4 }, true));
    // One flat colour lets the corner check compare exact channel values, even after the picture
    // is scaled to the 640×480 window.
    QImage desktop(800, 600, QImage::Format_RGB32);
    desktop.fill(QColor(30, 120, 140));

    // Each background gets its own display device and window, so nothing carries over between the
    // two runs.
    for (const bool clear : { false, true }) {
        SCOPED_TRACE(clear ? "clear background" : "desktop background");
        CDisplayDevice display(1ull << 30);
        ScreenSaverWindow w;
        w.resize(640, 480);
        w.SetDesktopPicture(desktop);
        w.SetClearBackground(clear);
        ASSERT_TRUE(w.StartAnimation(project, &display));
        for (int tick = 0; tick < 5; ++tick)
            w.Tick();
        const QImage shot = w.grab().toImage();
        ASSERT_EQ(shot.size(), QSize(640, 480));
        if (!clear) {
            // Only the desktop case is saved to the scratch folder, for looking at; the file is
            // not checked.
            EXPECT_TRUE(shot.save(VT_TEST_SCRATCH_DIR "/saver_window_head.png"));
        }
        // Pixel (8, 8) is taken to lie outside the head, so it shows the bare background.
        const QRgb corner = shot.pixel(8, 8);
        if (clear) {
            EXPECT_EQ(qRed(corner) + qGreen(corner) + qBlue(corner), 0);
        } else {
            EXPECT_EQ(qRed(corner), 30);
            EXPECT_EQ(qGreen(corner), 120);
            EXPECT_EQ(qBlue(corner), 140);
        }
        // Skin in the middle of the face: reddish, unlike either background.
        const QRgb middle = shot.pixel(320, 240);
        // The desktop colour (30, 120, 140) has less red than blue and black has no red at all. So
        // only a drawn face passes both checks.
        EXPECT_GT(qRed(middle), qBlue(middle) + 20);
        EXPECT_GT(qRed(middle), 80);
    }
}

// StartAnimation is never called, which leaves the window in its plain mode.
TEST(SaverWindow, PlainSaverIsBlackWithTheLogoInTheMiddle)
{
    ScreenSaverWindow w;
    w.resize(640, 480);
    EXPECT_TRUE(w.IsPlain());
    const QImage shot = w.grab().toImage();
    // The 0xFFFFFF mask drops the alpha byte, so only the colour counts.
    EXPECT_EQ(shot.pixel(4, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(600, 440) & 0xFFFFFF, 0u);
    // Some logo pixel lights up inside the centred logo's box.
    const QRect box((640 - CSaverLogo::kWidth) / 2, (480 - CSaverLogo::kHeight) / 2, CSaverLogo::kWidth,
                    CSaverLogo::kHeight);
    // Counts every pixel in the centred logo box that is not black. More than 500 rules out a few
    // stray pixels.
    int lit = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            lit += (shot.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 500);
    // Every seventh pixel in both directions outside the logo box must be pure black.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7)
            if (!box.contains(x, y)) {
                ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
            }
}

// A renderer that cannot start leaves a black window (no logo) that still
// ends on input.
TEST(SaverWindow, FailedRendererLeavesItBlack)
{
    ScreenSaverProject project;
    ASSERT_TRUE(LoadProject(project, { 1, 2 }));
    CDisplayDevice display(1ull << 30);
    ScreenSaverWindow w;
    // With a zero-sized window StartAnimation fails. The window does not fall back to plain mode,
    // so no logo is drawn.
    w.resize(0, 0);  // no area to render into
    EXPECT_FALSE(w.StartAnimation(project, &display));
    EXPECT_FALSE(w.IsPlain());
    // The window is given an area only for the grab, so there are pixels to check; all of them
    // must be black.
    w.resize(320, 200);
    const QImage shot = w.grab().toImage();
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lit += (shot.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 0);
    // Input still ends the window even though rendering never started.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&w, &key);
    EXPECT_TRUE(w.IsClosing());
}

TEST(SaverWindow, FirstMoveRecordsLaterMovesKeysAndButtonsEnd)
{
    {
        ScreenSaverWindow w;
        // The first move only stores the global position; later moves are compared against it.
        Move(w, { 100, 100 });
        EXPECT_FALSE(w.IsClosing());  // the first report only records
        Move(w, { 100, 100 });
        EXPECT_FALSE(w.IsClosing());  // no real movement
        Move(w, { 101, 100 });
        EXPECT_TRUE(w.IsClosing());
    }
    const struct {
        const char* name;
        std::function<void(QWidget&)> send;
    } inputs[] = {
        { "key", [](QWidget& w) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QApplication::sendEvent(&w, &e);
         } },
        { "system key", [](QWidget& w) {
             // Alt+F4 carries no text, yet it ends the window like any other key press.
             QKeyEvent e(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
             QApplication::sendEvent(&w, &e);
         } },
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        ScreenSaverWindow w;
        input.send(w);
        EXPECT_TRUE(w.IsClosing());
    }
    // Each button gets a fresh window, so a press alone, with no earlier move, must end it.
    for (const Qt::MouseButton button : { Qt::LeftButton, Qt::MiddleButton, Qt::RightButton }) {
        SCOPED_TRACE(int(button));
        ScreenSaverWindow w;
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
        EXPECT_TRUE(w.IsClosing());
    }
}

TEST(SaverWindow, AFailedPasswordCheckKeepsItRunningAndAsksAgain)
{
    ScreenSaverWindow w;
    int checks = 0;
    bool pass = false;
    // The check counts its calls and sends a key while it runs. It returns pass, which decides
    // whether the window may close.
    w.SetPasswordCheck([&] {
        ++checks;
        // A second request while the check runs is ignored.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
        return pass;
    });
    // The first move records and the second, ten pixels away, asks the check. The check fails, so
    // the window keeps running.
    Move(w, { 10, 10 });
    Move(w, { 20, 10 });
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(w.IsClosing());
    // The position was forgotten: the next report records again.
    Move(w, { 30, 10 });
    // The count stays at 1: the key sent inside the check did not start a second check. This move
    // only records a position again.
    EXPECT_EQ(checks, 1);
    pass = true;
    // This move differs from the one just recorded and the check now passes, so the window closes
    // on the second call.
    Move(w, { 40, 10 });
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(w.IsClosing());
}

TEST(SaverWindow, ClosesOnlyOnItsOwnRequest)
{
    ScreenSaverWindow w;
    w.resize(200, 100);
    w.show();
    // A close requested from outside returns false and the window stays shown. Only the window's
    // own input can end it.
    EXPECT_FALSE(w.close());  // from outside: ignored
    EXPECT_TRUE(w.isVisible());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &key);
    EXPECT_TRUE(w.IsClosing());
    // Ending on Escape both marks the window as closing and hides it.
    EXPECT_FALSE(w.isVisible());

    // In XScreenSaver's window the input is XScreenSaver's business.
    ScreenSaverWindow embedded;
    // With ending on input turned off, neither the moves nor the Escape key end the embedded
    // window.
    embedded.SetEndsOnInput(false);
    Move(embedded, { 1, 1 });
    Move(embedded, { 50, 50 });
    QApplication::sendEvent(&embedded, &key);
    EXPECT_FALSE(embedded.IsClosing());
}

TEST(SaverWindow, LosingActivationEndsIt)
{
    ScreenSaverWindow w;
    w.resize(200, 100);
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // Some platforms (for example offscreen ones) never activate windows, so the test cannot
    // happen there.
    if (!w.isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    // Another window taking activation ends the saver.
    EXPECT_TRUE(w.IsClosing());
}

} // namespace
