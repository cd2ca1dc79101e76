// SPDX-License-Identifier: GPL-3.0-or-later
// Per-pixel alpha blending of an 800 x 600 32-bit bitmap onto another (the
// skin composition hot path): our pixel loops against Qt's raster engine
// drawing the same pixels with CompositionMode_SourceOver.
//
// Argument 0: every alpha partial (the worst case); 1: skin-like, runs of
// clear and opaque pixels with partial edges between them.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "image/CKXDib.h"
#include "image/CPixelOps.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void FillSource(CKXDib& image, bool skinLike)
{
    std::mt19937 random(42);
    auto* pixels = reinterpret_cast<uint32_t*>(image.GetBits());
    uint32_t mode = 2;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (skinLike && random() % 64 == 0)
            mode = random() % 3;
        uint32_t alpha = random() % 254 + 1;
        if (skinLike && mode < 2)
            alpha = mode == 0 ? 0 : 255;
        pixels[i] = alpha << 24 | (random() & 0x00ffffffu);
    }
}

// Wall-clock rate: Qt hands parts of large drawings to its thread pool, so
// the calling thread's processor time would flatter it.
void SetRate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void OursWith(benchmark::State& state, const CPixelOps* ops)
{
    if (!ops) {
        state.SkipWithError("this processor lacks the instructions");
        return;
    }
    CKXDib src(kWidth, kHeight, 32), dst(kWidth, kHeight, 32);
    FillSource(src, state.range(0) != 0);
    dst.FillValue(0xff336699u);
    auto* d = reinterpret_cast<uint32_t*>(dst.GetBits());
    const auto* s = reinterpret_cast<const uint32_t*>(src.GetBits());
    for (auto _ : state) {
        for (int row = 0; row < kHeight; ++row)
            ops->BlendRow(d + size_t(row) * kWidth, s + size_t(row) * kWidth, kWidth);
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

// The public operation, with its clipping and dispatch.
void BM_CKXDibBlend(benchmark::State& state)
{
    CKXDib src(kWidth, kHeight, 32), dst(kWidth, kHeight, 32);
    FillSource(src, state.range(0) != 0);
    dst.FillValue(0xff336699u);
    for (auto _ : state) {
        src.Blend(dst, 0, 0);
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_OursPlain(benchmark::State& state) { OursWith(state, CPixelOps::Get(CPixelOps::Kind::Plain)); }
void BM_OursSse2(benchmark::State& state) { OursWith(state, CPixelOps::Get(CPixelOps::Kind::Sse2)); }
void BM_OursAvx2(benchmark::State& state) { OursWith(state, CPixelOps::Get(CPixelOps::Kind::Avx2)); }

void QtWith(benchmark::State& state, QImage::Format format)
{
    CKXDib src(kWidth, kHeight, 32);
    FillSource(src, state.range(0) != 0);
    const QImage straight(src.GetBits(), kWidth, kHeight, src.GetStride(), QImage::Format_ARGB32);
    const QImage source = straight.convertToFormat(format);
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xff336699u);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (auto _ : state) {
        painter.drawImage(0, 0, source);
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_QtPremultiplied(benchmark::State& state) { QtWith(state, QImage::Format_ARGB32_Premultiplied); }
void BM_QtStraight(benchmark::State& state) { QtWith(state, QImage::Format_ARGB32); }

// On a shared machine the quietest repetition tells the speed: with
// --benchmark_repetitions the "max" line gives the best MP/s (its time line
// is the longest time; read the "min" line for the shortest).
double Max(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double Min(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_CKXDibBlend)->Arg(0)->Arg(1)->UseRealTime()->ComputeStatistics("max", Max)->ComputeStatistics("min", Min);
BENCHMARK(BM_OursAvx2)->Arg(0)->Arg(1)->UseRealTime()->ComputeStatistics("max", Max)->ComputeStatistics("min", Min);
BENCHMARK(BM_OursSse2)->Arg(0)->Arg(1)->UseRealTime()->ComputeStatistics("max", Max)->ComputeStatistics("min", Min);
BENCHMARK(BM_OursPlain)->Arg(0)->Arg(1)->UseRealTime()->ComputeStatistics("max", Max)->ComputeStatistics("min", Min);
BENCHMARK(BM_QtPremultiplied)->Arg(0)->Arg(1)->UseRealTime()->ComputeStatistics("max", Max)->ComputeStatistics("min", Min);
BENCHMARK(BM_QtStraight)->Arg(0)->Arg(1)->UseRealTime()->ComputeStatistics("max", Max)->ComputeStatistics("min", Min);
