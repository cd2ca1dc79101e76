// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer pulled without a sound device: sums, clipping, looping,
// resampling, volume, and which channel a sound takes.

#include <gtest/gtest.h>

#include <cmath>

#include "media/CWaveMixer.h"

namespace {

std::shared_ptr<const CWaveImage> Sound(int rate, int channels, std::vector<int16_t> samples)
{
    return std::make_shared<CWaveImage>(rate, channels, std::move(samples));
}

// A loader that hands out the sound and counts its calls.
struct Source {
    std::shared_ptr<const CWaveImage> sound;
    int calls = 0;
    CWaveMixer::Loader Loader()
    {
        return [this] {
            ++calls;
            return sound;
        };
    }
};

CWaveMixer::Loader Of(std::shared_ptr<const CWaveImage> sound)
{
    return [sound] { return sound; };
}

std::vector<int16_t> Pull(CWaveMixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * size_t(mixer.OutputChannels()), 12345);
    mixer.Pull(out.data(), frames);
    return out;
}

using Samples = std::vector<int16_t>;

// A long sound that keeps sounding while the channel tests pull a little.
const auto kLong = Sound(8000, 1, Samples(8000, 100));

} // namespace

TEST(WaveMixer, SumsChannelsAndClips)
{
    CWaveMixer mixer(8000, 1);
    EXPECT_EQ(Pull(mixer, 3), (Samples { 0, 0, 0 })); // silence while idle
    ASSERT_TRUE(mixer.Play("WAV_A", false, Of(Sound(8000, 1, { 1000, -2000, 30000, -30000, 5 }))));
    ASSERT_TRUE(mixer.Play("WAV_B", false, Of(Sound(8000, 1, { 234, 2000, 30000, -30000, 5 }))));
    ASSERT_TRUE(mixer.Play("WAV_C", false, Of(Sound(8000, 1, { 0, 0, 0, -10000, 5 }))));
    EXPECT_EQ(Pull(mixer, 5), (Samples { 1234, 0, 32767, -32768, 15 }));
}

TEST(WaveMixer, MapsSoundChannelsToTheOutput)
{
    CWaveMixer stereo(8000, 2);
    stereo.Play("mono", false, Of(Sound(8000, 1, { 100, -200 })));
    stereo.Play("stereo", false, Of(Sound(8000, 2, { 1, 2, 3, 4 })));
    EXPECT_EQ(Pull(stereo, 3), (Samples { 101, 102, -197, -196, 0, 0 }));

    CWaveMixer mono(8000, 1);
    mono.Play("stereo", false, Of(Sound(8000, 2, { 100, 300, -101, -101 })));
    EXPECT_EQ(Pull(mono, 2), (Samples { 200, -101 }));
}

TEST(WaveMixer, ResamplesToTheOutputRate)
{
    // Half the output rate: every second frame lies halfway between two.
    CWaveMixer up(8000, 1);
    up.Play("slow", false, Of(Sound(4000, 1, { 0, 1000, -1000 })));
    EXPECT_EQ(Pull(up, 8), (Samples { 0, 500, 1000, 0, -1000, -1000, 0, 0 }));

    // Twice the output rate: every second frame is skipped.
    CWaveMixer down(8000, 1);
    down.Play("fast", false, Of(Sound(16000, 1, { 1, 2, 3, 4, 5, 6 })));
    EXPECT_EQ(Pull(down, 4), (Samples { 1, 3, 5, 0 }));

    // A looping sound interpolates from its last frame to its first.
    CWaveMixer loop(8000, 1);
    loop.Play("loop", true, Of(Sound(4000, 1, { 0, 1000 })));
    EXPECT_EQ(Pull(loop, 6), (Samples { 0, 500, 1000, 500, 0, 500 }));
}

TEST(WaveMixer, OnceEndsAndRewindsLoopRepeats)
{
    CWaveMixer mixer(8000, 1);
    mixer.Play("once", false, Of(Sound(8000, 1, { 1, 2, 3 })));
    mixer.Play("loop", true, Of(Sound(8000, 1, { 10, 20, 30 })));
    EXPECT_EQ(Pull(mixer, 4), (Samples { 11, 22, 33, 10 }));
    EXPECT_EQ(Pull(mixer, 4), (Samples { 20, 30, 10, 20 }));
    // Channels 1 and 2 (the search starts after channel 0).
    EXPECT_FALSE(mixer.IsPlaying(1));
    EXPECT_EQ(mixer.PlayCursor(1), 0u);
    EXPECT_EQ(mixer.ChannelName(1), "once"); // stays loaded
    EXPECT_TRUE(mixer.IsPlaying(2));
    EXPECT_TRUE(mixer.IsLooping(2));
    EXPECT_EQ(mixer.PlayCursor(2), 2u);
    // Looping stops only when asked, and stays where it stopped.
    EXPECT_TRUE(mixer.Stop("LOOP"));
    EXPECT_EQ(Pull(mixer, 2), (Samples { 0, 0 }));
    EXPECT_EQ(mixer.PlayCursor(2), 2u);
    EXPECT_FALSE(mixer.Stop("other"));
}

TEST(WaveMixer, VolumeAppliesToSoundsLoadedAfterIt)
{
    CWaveMixer mixer(8000, 1);
    mixer.Play("full", true, Of(Sound(8000, 1, { 20000 })));
    mixer.SetVolume(-600); // -6 dB: about half
    mixer.Play("half", true, Of(Sound(8000, 1, { 20000 })));
    const int16_t both = Pull(mixer, 1)[0];
    EXPECT_NEAR(both, 20000 + 20000 * std::pow(10.0, -0.3), 1.0);
    mixer.StopAll();

    struct Case {
        int volume, stored;
        double gain;
    } cases[] = { { 0, 0, 1.0 }, { 500, 0, 1.0 }, { -2000, -2000, 0.1 }, { -10000, -10000, 0.0 }, { -20000, -10000, 0.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        mixer.SetVolume(c.volume);
        EXPECT_EQ(mixer.Volume(), c.stored);
        mixer.Play("sound", false, Of(Sound(8000, 1, { 20000 })));
        EXPECT_NEAR(Pull(mixer, 1)[0], 20000 * c.gain, 1.0);
        mixer.StopAll();
    }
}

TEST(WaveMixer, PlayingALoadedNameRestartsItInItsChannel)
{
    CWaveMixer mixer(8000, 1);
    Source click { kLong };
    ASSERT_TRUE(mixer.Play("WAV_Click", false, click.Loader()));
    Pull(mixer, 10);
    EXPECT_EQ(mixer.PlayCursor(1), 10u);
    // Same name in another letter case, while still sounding.
    ASSERT_TRUE(mixer.Play("wav_click", false, click.Loader()));
    EXPECT_EQ(click.calls, 1);
    EXPECT_EQ(mixer.PlayCursor(1), 0u);
    for (int i : { 0, 2, 3 })
        EXPECT_EQ(mixer.ChannelName(i), "");

    // Stopped part-way, played again: from the beginning, with the loop flag of this call.
    Pull(mixer, 10);
    ASSERT_TRUE(mixer.Stop("WAV_CLICK"));
    ASSERT_TRUE(mixer.Play("WAV_CLICK", true, click.Loader()));
    EXPECT_TRUE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsLooping(1));
    EXPECT_EQ(mixer.PlayCursor(1), 0u);
    ASSERT_TRUE(mixer.Play("WAV_CLICK", false, click.Loader()));
    EXPECT_FALSE(mixer.IsLooping(1));
    EXPECT_EQ(Pull(mixer, 1), (Samples { 100 }));
    EXPECT_EQ(click.calls, 1);
}

TEST(WaveMixer, ChoosesChannelsOneTwoThreeZeroThenReusesOne)
{
    CWaveMixer mixer(8000, 1);
    const char* names[] = { "A", "B", "C", "D" };
    for (const char* name : names) {
        ASSERT_TRUE(mixer.Play(name, false, Of(kLong)));
        // Not yet pulled: a sound just started is busy at cursor 0 too.
    }
    EXPECT_EQ(mixer.ChannelName(1), "A");
    EXPECT_EQ(mixer.ChannelName(2), "B");
    EXPECT_EQ(mixer.ChannelName(3), "C");
    EXPECT_EQ(mixer.ChannelName(0), "D");
    Pull(mixer, 5);
    ASSERT_TRUE(mixer.Play("E", false, Of(kLong)));
    EXPECT_EQ(mixer.ChannelName(1), "E");
    EXPECT_EQ(mixer.PlayCursor(1), 0u);
    EXPECT_FALSE(mixer.Stop("A"));

    // A sound stopped part-way keeps its channel while a finished one frees its own.
    mixer.StopAll();
    mixer.Play("short", false, Of(Sound(8000, 1, { 1 })));
    mixer.Play("stopped", false, Of(kLong));
    Pull(mixer, 3);
    mixer.Stop("stopped");
    mixer.Play("third", false, Of(kLong));
    EXPECT_EQ(mixer.ChannelName(1), "third");
    mixer.Play("fourth", false, Of(kLong));
    EXPECT_EQ(mixer.ChannelName(2), "stopped");
    EXPECT_EQ(mixer.ChannelName(3), "fourth");
}

TEST(WaveMixer, FailedLoadLeavesTheChannelsAlone)
{
    CWaveMixer mixer(8000, 1);
    for (const char* name : { "A", "B", "C", "D" })
        mixer.Play(name, true, Of(kLong));
    Pull(mixer, 2);
    const std::shared_ptr<const CWaveImage> bad[] = { nullptr, Sound(8000, 1, {}), Sound(8000, 3, { 1, 2, 3 }),
                                                      Sound(10, 1, { 1 }) };
    for (const auto& sound : bad)
        EXPECT_FALSE(mixer.Play("E", false, Of(sound)));
    EXPECT_FALSE(mixer.Play("E", false, nullptr));
    EXPECT_FALSE(mixer.Play("", false, Of(kLong)));
    for (int i = 0; i < CWaveMixer::kChannels; ++i) {
        EXPECT_TRUE(mixer.IsPlaying(i));
        EXPECT_EQ(mixer.PlayCursor(i), 2u);
    }
    EXPECT_EQ(mixer.ChannelName(1), "A");

    mixer.StopAll();
    for (int i = 0; i < CWaveMixer::kChannels; ++i) {
        EXPECT_EQ(mixer.ChannelName(i), "");
        EXPECT_FALSE(mixer.IsPlaying(i));
        EXPECT_EQ(mixer.PlayCursor(i), 0u);
    }
    EXPECT_EQ(Pull(mixer, 2), (Samples { 0, 0 }));
}
