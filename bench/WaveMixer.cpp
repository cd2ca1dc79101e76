// SPDX-License-Identifier: GPL-3.0-or-later
// Mixing cost: four channels of 22050 Hz sounds (mono and stereo, looping)
// resampled into 48000 Hz stereo output, pulled in device-sized blocks.
// Items are output frames; one second of output is 48000 of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "media/CWaveMixer.h"

static void BM_MixFourChannels(benchmark::State& state)
{
    const size_t block = size_t(state.range(0));
    CWaveMixer mixer(48000, 2);
    for (int i = 0; i < CWaveMixer::kChannels; ++i) {
        const int channels = 1 + i % 2;
        std::vector<int16_t> samples(22050 * channels);
        for (size_t s = 0; s < samples.size(); ++s)
            samples[s] = int16_t(12000 * std::sin(0.01 * double(s) * (i + 1)));
        auto sound = std::make_shared<CWaveImage>(22050, channels, std::move(samples));
        mixer.Play("WAV_" + std::to_string(i), true, [&] { return sound; });
    }
    std::vector<int16_t> out(block * 2);
    for (auto _ : state) {
        mixer.Pull(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(block));
}
BENCHMARK(BM_MixFourChannels)->Arg(480)->Arg(4800);
