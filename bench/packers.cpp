// SPDX-License-Identifier: GPL-3.0-or-later
// Decode speed of the three packers on 10 MB of mixed text and bitmap data,
// next to zlib's own uncompress on the same data. Reported as bytes/second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <zlib.h>

#include "container/CPackerSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Alternating 64 KiB pieces of skin-like 32-bit pixels (smooth gradients,
// some noise, an alpha edge) and interface text.
const Bytes& MixedData()
{
    // Built once, on the first call; the fixed seed 42 gives the same bytes on every run, so
    // ratios and speeds can be compared between runs.
    static const Bytes data = [] {
        // 10 MiB in 64 KiB pieces is 160 pieces, alternating pixels and text, pixels first.
        const size_t total = 10u << 20;
        const size_t piece = 64u << 10;
        std::mt19937 rng(42);
        static const char* words[] = { "IDS_VT_ERROR ", "Resource missing: ", "HRSelectButton ", "front photo ",
            "side photo ", "keyframe ", "The head is built from two photos. ", "\r\n" };
        Bytes out;
        out.reserve(total);
        int block = 0;
        while (out.size() < total) {
            if (block++ % 2 == 0) {
                // Each pixel piece holds 16384 four-byte pixels; x repeats 0 to 255 along a row
                // and y climbs each row, offset by 64 per piece, since block is already
                // incremented here. Example: i = 300, block = 1 gives x = 44, y = 65, bytes 22
                // plus noise, 21, 141, 255.
                for (size_t i = 0; i < piece / 4; ++i) {
                    const unsigned x = unsigned(i % 256), y = unsigned(i / 256 + block * 64);
                    const unsigned noise = rng() % 4;
                    out.push_back(uint8_t((x / 2 + noise) & 0xFF));
                    out.push_back(uint8_t((y / 3) & 0xFF));
                    out.push_back(uint8_t(128 + (x ^ y) % 16));
                    // The 8 pixels at each end of a row are transparent, giving the alpha edge.
                    out.push_back(x < 8 || x > 247 ? 0 : 255);
                }
            } else {
                size_t start = out.size();
                // A text piece stops after the word that reaches 64 KiB, so it can run past the
                // piece size by less than one word.
                while (out.size() - start < piece) {
                    const char* w = words[rng() % 8];
                    out.insert(out.end(), w, w + std::strlen(w));
                }
            }
        }
        // The last piece, a text piece, may overshoot; this trims the data to exactly 10 MiB.
        out.resize(total);
        return out;
    }();
    return data;
}

void Decode(benchmark::State& state, unsigned packer)
{
    const Bytes& data = MixedData();
    // Packed data is cached per packer number, so packing happens once and outside the timed loop.
    static std::vector<Bytes> packed(16);
    if (packed[packer].empty())
        packed[packer] = *CPackerSet::Pack(packer, data.data(), data.size());
    CPackerSet set;
    for (auto _ : state) {
        auto out = set.Unpack(packer, packed[packer].data(), packed[packer].size());
        // The size check catches a decoder that returns output of the wrong length.
        if (!out || out->size() != data.size())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out);
    }
    // Bytes are counted on the unpacked side, so throughput compares across packers whatever their
    // ratio.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    // Packed size over original size: 0.3 means the packed data is 30% of the input.
    state.counters["ratio"] = double(packed[packer].size()) / double(data.size());
}

void BM_DecodeLzss(benchmark::State& state) { Decode(state, 1); }
void BM_DecodeLzwType2(benchmark::State& state) { Decode(state, 4); }
void BM_DecodeGzip(benchmark::State& state) { Decode(state, 6); }

// zlib's own one-call decoder on the same data, deflated at the same level.
void BM_ZlibUncompress(benchmark::State& state)
{
    const Bytes& data = MixedData();
    static Bytes packed;
    if (packed.empty()) {
        // compressBound gives the worst-case size; the buffer is shrunk to the real size
        // afterwards.
        uLongf size = compressBound(data.size());
        packed.resize(size);
        compress2(packed.data(), &size, data.data(), data.size(), 9);
        packed.resize(size);
    }
    for (auto _ : state) {
        // The buffer is allocated inside the timed loop, and size is reset each time because
        // uncompress overwrites it with the number of bytes written.
        Bytes out(data.size());
        uLongf size = out.size();
        if (uncompress(out.data(), &size, packed.data(), packed.size()) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(packed.size()) / double(data.size());
}

} // namespace

BENCHMARK(BM_DecodeLzss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLzwType2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
