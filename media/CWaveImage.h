// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One sound decoded from a RIFF WAVE image: PCM, 8 or 16 bits, mono or
// stereo, held as interleaved signed 16-bit samples at its own rate.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXRFile;

class CWaveImage {
public:
    // Bounds of what is accepted as an interface sound.
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 192000;
    static constexpr size_t kMaxFileSize = 64u << 20;

    CWaveImage() = default;
    // Samples already decoded: interleaved, channels 1 or 2.
    CWaveImage(int sampleRate, int channels, std::vector<int16_t> samples);

    // Parses a whole RIFF WAVE image. False with a specific message in
    // error when the bytes are not a WAVE image this player can use; the
    // image is left as it was.
    static bool Parse(const uint8_t* bytes, size_t size, CWaveImage& image, std::string& error);
    // The WAVE file at path.
    static bool LoadFile(const std::string& path, CWaveImage& image, std::string& error);
    // The raw entry name of a container; sound entries must be stored unpacked.
    static bool LoadEntry(CXRFile& container, std::string_view name, CWaveImage& image, std::string& error);

    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // Bits per sample of the image it came from (8 or 16).
    int SourceBits() const { return m_sourceBits; }
    size_t Frames() const { return m_channels ? m_samples.size() / m_channels : 0; }
    const std::vector<int16_t>& Samples() const { return m_samples; }

private:
    int m_rate = 0;
    int m_channels = 0;
    int m_sourceBits = 16;
    std::vector<int16_t> m_samples;
};
