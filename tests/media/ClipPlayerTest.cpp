// SPDX-License-Identifier: GPL-3.0-or-later
// The clip player on generated clips: opening, playing to the end, the
// limit and a key ending it, repeat, seeking, damaged files.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include "media/qt/CClipDecoder.h"
#include "media/qt/CDSVideoPlayer.h"
#include "tests/media/ClipTestUtil.h"
#include "tests/MissingTool.h"

namespace {

class ClipPlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!cliptest::HaveFfmpeg())
            return;
        s_plain = cliptest::MakeClip("red.avi", "red", 64, 48, 1.0, false);
        s_sound = cliptest::MakeClip("blue_tone.vta", "blue", 80, 60, 1.0, true);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(cliptest::ScratchDir(), ignored);
    }
    void SetUp() override
    {
        if (s_plain.empty() || s_sound.empty())
            VT_MISSING_TOOL("ffmpeg is needed to make the clips");
    }
    // Runs the event loop until the player says it completed, or ms pass.
    static bool WaitForCompletion(CDSVideoPlayer& player, int ms)
    {
        QEventLoop loop;
        bool completed = false;
        QObject::connect(&player, &CDSVideoPlayer::Completed, &loop, [&] {
            completed = true;
            loop.quit();
        });
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return completed;
    }

    static inline std::string s_plain;
    static inline std::string s_sound;
};

} // namespace

TEST_F(ClipPlayerTest, OpensCuesAndPlaysToTheEnd)
{
    struct Case {
        const std::string* path;
        QSize size;
        QRgb colour;
        bool audio;
    } cases[] = {
        { &s_plain, QSize(64, 48), qRgb(255, 0, 0), false },
        { &s_sound, QSize(80, 60), qRgb(0, 0, 255), true },  // found by content, whatever the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.path);
        CDSVideoPlayer player;
        player.Create(CDSVideoPlayer::kChild, 0, 0, 160, 120, nullptr);
        EXPECT_EQ(player.GetState(), CDSVideoPlayer::kNoFile);
        ASSERT_TRUE(player.OpenAndCue(QString::fromStdString(*c.path)));
        EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);
        EXPECT_EQ(player.NaturalSize(), c.size);
        EXPECT_NEAR(double(player.Duration()), 1000.0, 80.0);
        EXPECT_EQ(player.Position(), 0);
        // The cued first picture is the clip's colour (give or take coding).
        ASSERT_FALSE(player.CurrentFrame().isNull());
        const QColor got = player.CurrentFrame().pixelColor(10, 10);
        const QColor want(c.colour);
        EXPECT_NEAR(got.red(), want.red(), 24);
        EXPECT_NEAR(got.blue(), want.blue(), 24);

        EXPECT_TRUE(player.PlayToEnd(10000));
        // Stopping at the end rewinds.
        EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);
        EXPECT_EQ(player.Position(), 0);
    }
}

TEST_F(ClipPlayerTest, PlayToEndEndsAtItsLimitOrAKey)
{
    // The clip lasts a second: false means it was stopped before its end,
    // whatever the machine's speed (played to the end it says true).
    CDSVideoPlayer player;
    ASSERT_TRUE(player.OpenAndCue(QString::fromStdString(s_plain)));
    EXPECT_FALSE(player.PlayToEnd(200));
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);

    QTimer::singleShot(100, [&player] {
        QCoreApplication::postEvent(&player, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    });
    EXPECT_FALSE(player.PlayToEnd(10000));
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);
}

TEST_F(ClipPlayerTest, RepeatStartsAgainAndPauseHoldsThePosition)
{
    CDSVideoPlayer player;
    ASSERT_TRUE(player.OpenAndCue(QString::fromStdString(s_sound)));
    ASSERT_TRUE(player.PlayFrom(true));
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kRunning);
    ASSERT_TRUE(WaitForCompletion(player, 5000));
    // Repeating: running again from the start.
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kRunning);
    EXPECT_LT(player.Position(), 500);

    player.Pause();
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kPaused);
    const int64_t held = player.Position();
    {
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(player.Position(), held);
    player.Resume();
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kRunning);
    player.Stop();
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);
    EXPECT_EQ(player.Position(), 0);
}

TEST_F(ClipPlayerTest, SeekShowsThePictureThereAndStops)
{
    CDSVideoPlayer player;
    ASSERT_TRUE(player.OpenAndCue(QString::fromStdString(s_plain)));
    ASSERT_TRUE(player.SeekTo(600));
    EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);
    EXPECT_NEAR(double(player.Position()), 600.0, 40.0);
    // Beyond the end: the end.
    ASSERT_TRUE(player.SeekTo(50000));
    EXPECT_LE(player.Position(), player.Duration());
    // Playing from there finishes at once and rewinds.
    EXPECT_TRUE(player.PlayToEnd(3000));
    EXPECT_EQ(player.Position(), 0);
}

TEST_F(ClipPlayerTest, DamagedFilesOpenOrFailCleanlyAndNeverHang)
{
    const std::string cuts[] = {
        cliptest::Truncated(s_sound, "half.avi", 0.5),
        cliptest::Truncated(s_sound, "header.avi", 0.02),
        cliptest::Garbage("garbage.vta", 100000),
        cliptest::Garbage("empty.vta", 0),
        cliptest::ScratchDir() + "/missing.vta",
    };
    for (const std::string& path : cuts) {
        SCOPED_TRACE(path);
        CDSVideoPlayer player;
        if (!player.OpenAndCue(QString::fromStdString(path))) {
            EXPECT_EQ(player.GetState(), CDSVideoPlayer::kNoFile);
            EXPECT_FALSE(player.PlayFrom(false));
            EXPECT_FALSE(player.PlayToEnd(1000));
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        player.PlayToEnd(4000);
        // The limit holds: a player stuck on the damage would run on until
        // the test's own time-out (the margin is for a loaded machine).
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_EQ(player.GetState(), CDSVideoPlayer::kStopped);
    }
}

TEST_F(ClipPlayerTest, DecoderGivesPicturesInOrderAndSoundWhenThereIsSome)
{
    CClipDecoder decoder;
    ASSERT_TRUE(decoder.Open(QString::fromStdString(s_sound)));
    EXPECT_TRUE(decoder.HasAudio());
    QImage frame;
    int64_t time = -1, last = -1;
    QByteArray sound;
    int frames = 0;
    while (decoder.NextFrame(frame, time, sound)) {
        EXPECT_GT(time, last);
        last = time;
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    // About a second of 16-bit stereo at 44,100 Hz.
    EXPECT_NEAR(double(sound.size()), 44100.0 * 4, 44100.0 * 4 * 0.1);

    ASSERT_TRUE(decoder.Open(QString::fromStdString(s_plain)));
    EXPECT_FALSE(decoder.HasAudio());
}
