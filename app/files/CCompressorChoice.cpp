// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CCompressorChoice.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "video/CVideoCompressors.h"

std::vector<CCompressorChoice::Option> CCompressorChoice::Options()
{
    // Uncompressed frames are stored at the depth asked for; the encoders
    // take true colour (Microsoft Video 1 stores 5-5-5 pixels).
    std::vector<Option> options;
    options.push_back({0, "Uncompressed", {8, 16, 24}, false});
    for (const CVideoCompressors::Entry& e : CVideoCompressors::Available()) {
        Option o;
        o.fourcc = e.fourcc;
        o.text = CVideoCompressors::DisplayText(e);
        o.depths = std::strcmp(e.encoder, "msvideo1") == 0 ? std::vector<int>{16, 24} : std::vector<int>{24};
        // Lossless coders have nothing to trade.
        o.hasQuality = std::strcmp(e.encoder, "ffv1") != 0 && std::strcmp(e.encoder, "huffyuv") != 0;
        options.push_back(std::move(o));
    }
    return options;
}

int CCompressorChoice::IndexFor(const std::vector<Option>& options, uint32_t fourcc)
{
    // The known entry matches the code in any letter case.
    const CVideoCompressors::Entry* known = fourcc ? CVideoCompressors::Find(fourcc) : nullptr;
    for (size_t i = 1; known && i < options.size(); ++i)
        if (options[i].fourcc == known->fourcc)
            return int(i);
    return 0;
}

int CCompressorChoice::CheckedQuality(const std::string& typed, int previous)
{
    if (typed.empty() || typed.size() > 3)
        return previous;
    int v = 0;
    for (char c : typed) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return previous;
        v = v * 10 + (c - '0');
    }
    return v >= kMinQuality && v <= kMaxQuality ? v : previous;
}

int CCompressorChoice::FrameRateIndex(int rate)
{
    for (size_t i = 0; i < std::size(kFrameRates); ++i)
        if (kFrameRates[i] == rate)
            return int(i);
    return -1;
}
