// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CWaveMixer.h"

#include <algorithm>
#include <cmath>

namespace {

// Folds only ASCII A..Z, so bytes above 0x7F must match exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

// Turns hundredths of a decibel into a linear factor, 10^(dB/20). For example, -600 gives about
// 0.50 and 0 gives 1. Positive values are capped at 0, and kSilent or below gives exactly 0.
float GainOf(int hundredthsDb)
{
    if (hundredthsDb <= CWaveMixer::kSilent)
        return 0.0f;
    return float(std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0));
}

// Below 2^31 frames, length << 32 stays under 2^63, so the cursor's end and one step past it both
// fit in 64 bits.
constexpr uint64_t kMaxFrames = uint64_t(1) << 31;

bool ValidChannel(int channel) { return channel >= 0 && channel < CWaveMixer::kChannels; }

} // namespace

CWaveMixer::CWaveMixer(int outputRate, int outputChannels)
{
    SetOutputFormat(outputRate, outputChannels);
}

void CWaveMixer::SetOutputFormat(int rate, int channels)
{
    std::lock_guard lock(m_lock);
    m_outputRate = std::clamp(rate, CWaveImage::kMinRate, CWaveImage::kMaxRate);
    m_outputChannels = std::clamp(channels, 1, 2);
}

int CWaveMixer::OutputRate() const
{
    std::lock_guard lock(m_lock);
    return m_outputRate;
}

int CWaveMixer::OutputChannels() const
{
    std::lock_guard lock(m_lock);
    return m_outputChannels;
}

void CWaveMixer::SetVolume(int hundredthsDb)
{
    std::lock_guard lock(m_lock);
    m_volume = std::clamp(hundredthsDb, kSilent, 0);
}

int CWaveMixer::Volume() const
{
    std::lock_guard lock(m_lock);
    return m_volume;
}

// The caller holds m_lock. A channel emptied by StopAll has no sound and never matches.
int CWaveMixer::FindLocked(std::string_view name) const
{
    for (int i = 0; i < kChannels; ++i)
        if (m_channels[i].sound && SameNameIgnoringCase(m_channels[i].name, name))
            return i;
    return -1;
}

int CWaveMixer::ChooseLocked() const
{
    // A channel is free when it is not sounding and not stopped part-way.
    // A sound started but not yet mixed still has cursor 0, so "playing"
    // counts as busy too: two clicks in a row must not cut each other off.
    for (int step = 1; step <= kChannels; ++step) {
        // The search wraps after m_lastChannel; at 0 it tries 1, 2, 3 and then 0. A finished
        // one-shot sound is rewound and no longer playing, so its channel counts as free and its
        // sound is replaced.
        const int i = (m_lastChannel + step) % kChannels;
        if (!m_channels[i].playing && m_channels[i].position == 0)
            return i;
    }
    // When every channel is busy, the channel after m_lastChannel is taken over.
    return (m_lastChannel + 1) % kChannels;
}

bool CWaveMixer::Play(std::string_view name, bool loop, const Loader& load)
{
    if (name.empty())
        return false;
    {
        std::lock_guard lock(m_lock);
        const int found = FindLocked(name);
        if (found >= 0) {
            // Restart from the beginning with the loop flag asked for now,
            // whether it was sounding, stopped part-way or finished.
            Channel& c = m_channels[found];
            c.position = 0;
            c.loop = loop;
            c.playing = true;
            return true;
        }
    }
    // Loading may read a file: done without holding up the output.
    std::shared_ptr<const CWaveImage> sound = load ? load() : nullptr;
    // The cursor's 32.32 fixed point bounds the length.
    if (!sound || sound->Frames() == 0 || sound->Frames() >= kMaxFrames || sound->Channels() < 1 ||
        sound->Channels() > 2 || sound->SampleRate() < CWaveImage::kMinRate || sound->SampleRate() > CWaveImage::kMaxRate)
        return false;

    std::lock_guard lock(m_lock);
    // Searched again because another call may have loaded this name while the lock was free;
    // reusing that channel keeps one channel per name.
    int index = FindLocked(name);
    if (index < 0)
        index = ChooseLocked();
    Channel& c = m_channels[index];
    c = Channel();
    c.name = std::string(name);
    c.sound = std::move(sound);
    // The gain is fixed when the sound is loaded; a restart keeps it, so later SetVolume calls
    // reach only newly loaded sounds.
    c.gain = GainOf(m_volume);
    c.loop = loop;
    c.playing = true;
    return true;
}

bool CWaveMixer::Stop(std::string_view name)
{
    std::lock_guard lock(m_lock);
    const int found = FindLocked(name);
    if (found < 0)
        return false;
    // The cursor is kept, so ChooseLocked still treats this channel as busy.
    m_channels[found].playing = false;
    return true;
}

void CWaveMixer::StopAll()
{
    std::lock_guard lock(m_lock);
    for (Channel& c : m_channels)
        c = Channel();
}

void CWaveMixer::MixChannel(Channel& c, float* acc, size_t frames)
{
    const CWaveImage& sound = *c.sound;
    const int16_t* samples = sound.Samples().data();
    const uint64_t length = sound.Frames();
    const int in = sound.Channels();
    const int out = m_outputChannels;
    // Source frames per output frame in 32.32 fixed point.
    const uint64_t step = (uint64_t(sound.SampleRate()) << 32) / uint64_t(m_outputRate);
    const uint64_t end = length << 32;

    for (size_t f = 0; f < frames; ++f) {
        // At the end, a one-shot sound stops and rewinds to 0, which frees its channel. A looping
        // sound wraps by modulo, so it keeps the fraction it overshot by.
        if (c.position >= end) {
            if (!c.loop || length == 0) {
                c.playing = false;
                c.position = 0;
                return;
            }
            c.position %= end;
        }
        const uint64_t index = c.position >> 32;
        // The fraction weights a linear blend between this frame and the next, and lies in [0, 1).
        const float frac = float(c.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // The frame after the last is the first again when looping.
        const uint64_t next = index + 1 < length ? index + 1 : (c.loop ? 0 : index);
        const int16_t* a = samples + index * in;
        const int16_t* b = samples + next * in;
        float left = a[0] + (b[0] - a[0]) * frac;
        float right = in == 2 ? a[1] + (b[1] - a[1]) * frac : left;
        float* dst = acc + f * out;
        if (out == 2) {
            dst[0] += left * c.gain;
            dst[1] += right * c.gain;
        } else {
            // When the output is mono, the two channels of a stereo sound are averaged.
            dst[0] += (in == 2 ? (left + right) * 0.5f : left) * c.gain;
        }
        c.position += step;
    }
}

void CWaveMixer::Pull(int16_t* out, size_t frames)
{
    if (!out || frames == 0)
        return;
    std::lock_guard lock(m_lock);
    // Float accumulator, zeroed on each pull, so up to four sounds can sum beyond 16 bits before
    // they are rounded and clipped.
    const size_t count = frames * size_t(m_outputChannels);
    m_mix.assign(count, 0.0f);
    for (Channel& c : m_channels)
        if (c.playing && c.sound)
            MixChannel(c, m_mix.data(), frames);
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(std::clamp(std::lrint(m_mix[i]), -32768L, 32767L));
}

std::string CWaveMixer::ChannelName(int channel) const
{
    std::lock_guard lock(m_lock);
    return ValidChannel(channel) ? m_channels[channel].name : std::string();
}

uint64_t CWaveMixer::PlayCursor(int channel) const
{
    std::lock_guard lock(m_lock);
    // Returns only the whole source frames of the 32.32 cursor.
    return ValidChannel(channel) ? m_channels[channel].position >> 32 : 0;
}

bool CWaveMixer::IsPlaying(int channel) const
{
    std::lock_guard lock(m_lock);
    return ValidChannel(channel) && m_channels[channel].playing;
}

bool CWaveMixer::IsLooping(int channel) const
{
    std::lock_guard lock(m_lock);
    return ValidChannel(channel) && m_channels[channel].loop;
}
