// SPDX-License-Identifier: GPL-3.0-or-later
// The player on this machine's sound output. Without a device (as on the
// build machines) it must say so and refuse to play, without blocking.

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "container/CXRFile.h"
#include "container/CXRWriter.h"
#include "media/qt/CKXWavePlayer.h"
#include "tests/media/WaveTestUtil.h"

namespace {

// Writes a container at one fixed scratch path holding a single entry, WAV_CLICK, whose bytes are
// the wavetest::kBase image stored unpacked. Each call rewrites the same file. Write failures are
// only EXPECTed, so the path is still returned and the caller's Open is what stops the test.
std::string SoundContainer()
{
    const std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/wave_player.xrf";
    CXRWriter writer;
    std::string error;
    EXPECT_TRUE(writer.AddRaw("WAV_CLICK", wavetest::kBase, CPackerSet::kStored, error)) << error;
    EXPECT_TRUE(writer.Write(path, error)) << error;
    return path;
}

} // namespace

// Init with no window must fail, leave the player not ready, and put the word "window" in
// LastError.
TEST(WavePlayer, NeedsAWindow)
{
    CKXWavePlayer player;
    EXPECT_FALSE(player.Init(nullptr));
    EXPECT_FALSE(player.IsReady());
    EXPECT_NE(player.LastError().find("window"), std::string::npos);
}

// Branches on whether the output really started, so the test passes both on a machine with a sound
// device and on one without.
TEST(WavePlayer, PlaysOnlyWhenTheOutputStarted)
{
    CXRFile container;
    ASSERT_EQ(container.Open(SoundContainer()), CXRFile::Ok);
    QWidget window;
    CKXWavePlayer player;
    const bool started = player.Init(&window);
    EXPECT_EQ(player.IsReady(), started);
    if (started) {
        EXPECT_TRUE(player.Play("WAV_CLICK", false, &container));
        // Stop is given the name in lower case while Play used upper case, so names are expected
        // to match whatever their case.
        EXPECT_TRUE(player.Stop("wav_click"));
        EXPECT_FALSE(player.Play("WAV_NONE", false, &container));
        EXPECT_NE(player.LastError().find("WAV_NONE"), std::string::npos);
    } else {
        EXPECT_FALSE(player.LastError().empty());
        EXPECT_FALSE(player.Play("WAV_CLICK", false, &container));
        // The looping call with no container must also be refused while the output is down.
        EXPECT_FALSE(player.Play("WAV_CLICK", true, nullptr));
        EXPECT_FALSE(player.Stop("WAV_CLICK"));
        // Trying again is as harmless.
        EXPECT_FALSE(player.Init(&window));
    }
    // StopAll and the volume round trip are expected to work whether or not the output started.
    EXPECT_TRUE(player.StopAll());
    player.SetVolume(-300);
    EXPECT_EQ(player.GetVolume(), -300);
    // After Shutdown the player is expected to refuse Play and leave every mixer channel nameless.
    player.Shutdown();
    EXPECT_FALSE(player.IsReady());
    EXPECT_FALSE(player.Play("WAV_CLICK", false, &container));
    for (int i = 0; i < CWaveMixer::kChannels; ++i)
        EXPECT_EQ(player.Mixer().ChannelName(i), "");
}

// StartOnFirstUse only records the window and callback. The first Play makes the one start
// attempt, and a failure reaches the callback exactly once, with the same text as LastError.
TEST(WavePlayer, AStartPutOffHappensAtTheFirstSoundAndIsTriedOnce)
{
    CXRFile container;
    ASSERT_EQ(container.Open(SoundContainer()), CXRFile::Ok);
    QWidget window;
    CKXWavePlayer player;
    std::vector<std::string> failures;
    player.StartOnFirstUse(&window, [&](const std::string& why) { failures.push_back(why); });
    EXPECT_FALSE(player.IsReady()) << "started before any sound";
    EXPECT_TRUE(failures.empty());
    const bool played = player.Play("WAV_CLICK", false, &container);
    EXPECT_EQ(player.IsReady(), played);
    if (played) {
        EXPECT_TRUE(failures.empty());
    } else {
        // The reason of the start, and only once.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(player.LastError(), failures[0]);
        // Neither a second Play nor EnsureStarted may retry the start or call the callback again.
        EXPECT_FALSE(player.Play("WAV_CLICK", false, &container));
        EXPECT_FALSE(player.EnsureStarted());
        EXPECT_EQ(failures.size(), 1u);
    }
    // Shutdown clears the previous start so the player can be armed afresh.
    player.Shutdown();
    // A window gone before the first sound: nothing to start for.
    auto gone = std::make_unique<QWidget>();
    player.StartOnFirstUse(gone.get(), [&](const std::string& why) { failures.push_back(why); });
    // The window is destroyed before any sound. EnsureStarted must then fail without adding a
    // failure, which is checked against the count taken just before.
    gone.reset();
    const size_t before = failures.size();
    EXPECT_FALSE(player.EnsureStarted());
    EXPECT_EQ(failures.size(), before);
}

TEST(WavePlayer, OneForTheProgram)
{
    // Instance hands out the same object each time, and nothing in this test process has started
    // it.
    EXPECT_EQ(&CKXWavePlayer::Instance(), &CKXWavePlayer::Instance());
    EXPECT_FALSE(CKXWavePlayer::Instance().IsReady());
}
