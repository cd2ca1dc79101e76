// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the save-video dialog offers: "Uncompressed" first, then every
// compressor this FFmpeg can write; for each, the colour depths it takes
// and whether it has a quality setting. A stored code that is not offered
// selects "Uncompressed".

#include <cstdint>
#include <string>
#include <vector>

class CCompressorChoice {
public:
    struct Option {
        uint32_t fourcc = 0; // 0 = uncompressed
        std::string text;    // "Motion JPEG (mjpg)"
        std::vector<int> depths; // offered colour depths, the preferred last
        bool hasQuality = false;
    };

    static constexpr int kMinQuality = 1;
    static constexpr int kMaxQuality = 100;
    static constexpr int kFrameRates[] = {12, 15, 24, 25, 30};

    // Uncompressed first, then the available compressors.
    static std::vector<Option> Options();
    // The index of the stored code in the list (letter case ignored); 0
    // (uncompressed) when it is not there.
    static int IndexFor(const std::vector<Option>& options, uint32_t fourcc);
    // A typed quality: the value when it is within 1..100, else previous.
    static int CheckedQuality(const std::string& typed, int previous);
    // The frame-rate entry equal to the rate; -1 when none is.
    static int FrameRateIndex(int rate);
};
