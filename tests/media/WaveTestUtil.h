// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WAVE images for the sound tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wavetest {

// A valid image: 16-bit mono PCM at 8000 Hz holding four samples. The
// broken variants of the tests patch it at the offsets named here.
inline const std::vector<uint8_t> kBase = {
    'R', 'I', 'F', 'F', 44, 0, 0, 0, // RIFF, size 4 + 24 + 16
    'W', 'A', 'V', 'E',              // form type
    'f', 'm', 't', ' ', 16, 0, 0, 0, // offset 12: format chunk, 16 bytes
    1, 0,                            // 20: format tag 1 (PCM)
    1, 0,                            // 22: one channel
    0x40, 0x1F, 0, 0,                // 24: 8000 Hz
    0x80, 0x3E, 0, 0,                // 28: 16000 bytes per second
    2, 0,                            // 32: block alignment 2
    16, 0,                           // 34: 16 bits per sample
    'd', 'a', 't', 'a', 8, 0, 0, 0,  // offset 36: data chunk, 8 bytes
    0x00, 0x00, 0xE8, 0x03,          // 44: samples 0, 1000,
    0x18, 0xFC, 0xFF, 0x7F,          //     -1000, 32767
};
constexpr size_t kFormatChunk = 12;
constexpr size_t kDataChunk = 36;

inline void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void PutDword(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

inline void Append(std::vector<uint8_t>& b, const std::string& id, const std::vector<uint8_t>& body)
{
    b.insert(b.end(), id.begin(), id.end());
    const size_t at = b.size();
    b.resize(b.size() + 4);
    PutDword(b, at, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
}

// A PCM image of the given samples (8-bit ones as the unsigned bytes stored).
inline std::vector<uint8_t> MakeWave(int rate, int channels, int bits, const std::vector<int>& samples)
{
    std::vector<uint8_t> fmt(16);
    const int align = channels * bits / 8;
    PutWord(fmt, 0, 1);
    PutWord(fmt, 2, uint32_t(channels));
    PutDword(fmt, 4, uint32_t(rate));
    PutDword(fmt, 8, uint32_t(rate * align));
    PutWord(fmt, 12, uint32_t(align));
    PutWord(fmt, 14, uint32_t(bits));
    std::vector<uint8_t> data;
    for (int s : samples) {
        data.push_back(uint8_t(s));
        if (bits == 16)
            data.push_back(uint8_t(s >> 8));
    }
    std::vector<uint8_t> b = { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' };
    Append(b, "fmt ", fmt);
    Append(b, "data", data);
    PutDword(b, 4, uint32_t(b.size() - 8));
    return b;
}

} // namespace wavetest
