// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Four sound channels, each holding one decoded sound under its resource
// name, mixed into interleaved signed 16-bit frames of the output format.
// The channel rules of the sound player live here so that they run the
// same with or without a sound device: whoever drives the output (the
// device, or a test) pulls frames with Pull.
//
// A channel's play cursor counts source frames from the start of its
// sound. A sound played once rewinds to 0 when it ends; a stopped sound
// keeps its cursor. Calls may come from the user-interface thread and the
// output's thread at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "media/CWaveImage.h"

class CWaveMixer {
public:
    static constexpr int kChannels = 4;
    // Attenuation in hundredths of a decibel: 0 is full volume, kSilent and below mute.
    static constexpr int kSilent = -10000;

    // Supplies a sound that is not loaded yet; null when it cannot be loaded.
    using Loader = std::function<std::shared_ptr<const CWaveImage>()>;

    explicit CWaveMixer(int outputRate = 44100, int outputChannels = 2);

    // Output channels are clamped to 1..2, the rate to the sound limits.
    void SetOutputFormat(int rate, int channels);
    int OutputRate() const;
    int OutputChannels() const;

    // Attenuation given to every sound loaded from now on.
    void SetVolume(int hundredthsDb);
    int Volume() const;

    // Plays the sound of that name (letter case ignored): a loaded sound is
    // restarted from its beginning in its channel; otherwise load() supplies
    // it and it takes a free channel (or channel 1 when all four are busy).
    // False when the loader fails; the channels are then left as they were.
    bool Play(std::string_view name, bool loop, const Loader& load);
    // Stops the named sound where it is; false when no channel holds it.
    bool Stop(std::string_view name);
    // Stops, rewinds and unloads all four channels.
    void StopAll();

    // Mixes the next frames into out (frames × output channels samples),
    // summing the playing channels and clipping to 16 bits.
    void Pull(int16_t* out, size_t frames);

    // Channel state, for the player's owner and tests; channel is 0..3.
    std::string ChannelName(int channel) const;
    uint64_t PlayCursor(int channel) const;
    bool IsPlaying(int channel) const;
    bool IsLooping(int channel) const;

private:
    struct Channel {
        std::string name;
        std::shared_ptr<const CWaveImage> sound;
        uint64_t position = 0; // source frames, 32.32 fixed point
        bool playing = false;
        bool loop = false;
        float gain = 1.0f;
    };

    int FindLocked(std::string_view name) const;
    int ChooseLocked() const;
    void MixChannel(Channel& channel, float* acc, size_t frames);

    mutable std::mutex m_lock;
    std::array<Channel, kChannels> m_channels;
    // Where the free-channel search starts (after this one); stays 0.
    int m_lastChannel = 0;
    int m_volume = 0;
    int m_outputRate;
    int m_outputChannels;
    std::vector<float> m_mix;
};
