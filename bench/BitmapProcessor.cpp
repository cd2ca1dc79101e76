// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap processor on photo-sized images: the magic wand on a head photo
// with a plain (slightly noisy) background, smoothed rescaling of a 2000 x
// 1500 photo to 640 x 480, and the illumination correction of a masked
// 640 x 480 head. Times are per call, in milliseconds; the copy that gives
// each call fresh pixels is not timed.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <random>

#include "face/CFaceBitmapProcessor.h"
#include "image/CKXDib.h"

namespace {

// A head and shoulders on a plain backdrop: skin with texture, darker hair
// on the upper part of the head, a shirt at the bottom; with sensor-like
// noise of +-2 everywhere. masked: the backdrop is mask colour instead.
CKXDib HeadPhoto(int w, int h, bool masked)
{
    CKXDib image(w, h, 32);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-2, 2), texture(-12, 12);
    const double cx = w / 2.0, cy = h * 0.45, rx = w * 0.2, ry = h * 0.33;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.GetRow(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            int r, g, b, spread = noise(random);
            if (dx * dx + dy * dy <= 1) {
                spread = texture(random);
                if (dy < -0.5)
                    r = 70, g = 50, b = 35;          // hair
                else
                    r = 215, g = 165, b = 135;       // skin
            } else if (y > h * 0.8 && std::abs(x - cx) < w * 0.35) {
                r = 40, g = 60, b = 110;             // shirt
            } else if (masked) {
                row[x] = 0xffff00ff;
                continue;
            } else {
                r = 180, g = 190, b = 200;           // backdrop
            }
            auto c = [&](int v) { return uint32_t(std::clamp(v + spread, 0, 255)); };
            row[x] = 0xff000000u | c(r) << 16 | c(g) << 8 | c(b);
        }
    }
    return image;
}

void Milliseconds(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_MagicWand(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const CKXDib photo = HeadPhoto(w, h, false);
    CKXDib work;
    work.CopyFrom(photo);
    CFaceBitmapProcessor processor;
    for (auto _ : state) {
        state.PauseTiming();
        work.CopyBits(photo);
        state.ResumeTiming();
        processor.MagicWand(work, 10, 10);
    }
    long masked = 0;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            masked += reinterpret_cast<const uint32_t*>(work.GetRow(row))[x] == CFaceBitmapProcessor::kMaskQuad;
    state.counters["masked %"] = 100.0 * double(masked) / (double(w) * h);
}
BENCHMARK(BM_MagicWand)->Args({640, 480})->Args({2000, 1500})->Apply(Milliseconds);

void BM_Resample(benchmark::State& state)
{
    const CKXDib photo = HeadPhoto(2000, 1500, false);
    CKXDib work;
    CFaceBitmapProcessor processor;
    for (auto _ : state) {
        state.PauseTiming();
        work.CopyFrom(photo);
        state.ResumeTiming();
        processor.Resample(work, 640, 480);
    }
}
BENCHMARK(BM_Resample)->Apply(Milliseconds);

void BM_AdjustIllumination(benchmark::State& state)
{
    const CKXDib head = HeadPhoto(640, 480, true);
    CKXDib work;
    work.CopyFrom(head);
    CFaceBitmapProcessor processor;
    for (auto _ : state) {
        state.PauseTiming();
        work.CopyBits(head);
        state.ResumeTiming();
        processor.AdjustIllumination(work);
    }
}
BENCHMARK(BM_AdjustIllumination)->Apply(Milliseconds);

} // namespace
