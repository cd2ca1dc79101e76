/*
 * Builds the list of video compression choices, with Uncompressed first and then each available
 * encoder, giving each choice its colour depths and whether it takes a quality. It also maps a
 * stored four-character code, a typed quality and a frame rate back onto that list.
 */
#include "app/CCompressorChoice.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "export/CVideoCompressors.h"

// Lower-cases each of the four bytes on its own, so codes that differ only in letter case compare
// equal.
static uint32_t Lower(uint32_t v)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
        out |= uint32_t(std::tolower(int((v >> (8 * i)) & 0xff))) << (8 * i);
    return out;
}

std::vector<CCompressorChoice::Option> CCompressorChoice::Options()
{
    // Uncompressed frames are stored at the depth asked for; the encoders
    // take true colour (Microsoft Video 1 stores 5-5-5 pixels).
    std::vector<Option> options;
    // Code 0 marks the uncompressed choice, which is also what IndexFor falls back to.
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
    for (size_t i = 0; i < options.size(); ++i)
        if (Lower(options[i].fourcc) == Lower(fourcc))
            return int(i);
    // An unknown code selects index 0, the uncompressed entry.
    return 0;
}

int CCompressorChoice::CheckedQuality(const std::string& typed, int previous)
{
    // Only one to three plain digits are accepted; with previous 50, "", "1234" and "7x" all give
    // 50.
    if (typed.empty() || typed.size() > 3)
        return previous;
    int v = 0;
    for (char c : typed) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return previous;
        v = v * 10 + (c - '0');
    }
    // A number outside kMinQuality to kMaxQuality also keeps the previous value.
    return v >= kMinQuality && v <= kMaxQuality ? v : previous;
}

int CCompressorChoice::FrameRateIndex(int rate)
{
    for (size_t i = 0; i < std::size(kFrameRates); ++i)
        if (kFrameRates[i] == rate)
            return int(i);
    // Returns -1 when the rate is not in kFrameRates, so callers must check before indexing with
    // it.
    return -1;
}
