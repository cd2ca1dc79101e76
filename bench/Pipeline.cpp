// SPDX-License-Identifier: GPL-3.0-or-later
// The per-frame transform-and-lighting pipeline on a 10,000-vertex mesh with
// the four lights of a preset, per arithmetic variant, next to a plain copy
// of the same arrays' bytes as a bandwidth reference. items_per_second is
// vertices per second; allocs/frame must stay 0.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "model/C3DObject.h"
#include "math/AMDMath.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "math/FPUMath.h"
#include "math/KatmaiMath.h"
#include "render/C3DPipeline.h"

// Every allocation of the program is counted, so a frame that allocates shows.
static std::atomic<long> g_allocations { 0 };

void* operator new(size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, std::align_val_t align)
{
    ++g_allocations;
    size_t a = size_t(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr size_t kVertices = 10000;

// A ball of distinct vertices with outward normals, as a head would be.
C3DObject& Mesh()
{
    static C3DObject* mesh = [] {
        static C3DObject o;
        std::mt19937 rng(1);
        std::normal_distribution<float> g;
        while (o.ModelVertices().GetSize() < kVertices) {
            float x = g(rng), y = g(rng), z = g(rng);
            float k = 150.0f / std::sqrt(x * x + y * y + z * z);
            size_t i = o.AddVertex(x * k, y * k, z * k, 0, 0);
            o.ModelVertices()[i].normal = { x * k / 150, y * k / 150, z * k / 150 };
        }
        o.SetCentred(true);
        o.Transform().RotateY(20);
        o.NormalMatrix().RotateY(20);
        return &o;
    }();
    return *mesh;
}

void RunVariant(benchmark::State& state, const MathObject& math)
{
    C3DObject& mesh = Mesh();
    C3DCamera camera;
    camera.SetRotationX(10);
    C3DLights lights;
    lights.SetLightPreset(4, 50);
    C3DPipeline::Run(mesh, camera, lights, math);  // warm up
    long before = g_allocations.load();
    for (auto _ : state) {
        C3DPipeline::Run(mesh, camera, lights, math);
        benchmark::DoNotOptimize(mesh.ScreenVertices().GetData());
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] = double(g_allocations.load() - before) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

void BM_Pipeline_FPU(benchmark::State& state)
{
    FPUMath math;
    RunVariant(state, math);
}
void BM_Pipeline_Katmai(benchmark::State& state)
{
    KatmaiMath math;
    RunVariant(state, math);
}
void BM_Pipeline_AMD(benchmark::State& state)
{
    AMDMath math;
    RunVariant(state, math);
}

// The bytes the pipeline streams over (model, world and screen records),
// copied once: what memory bandwidth alone allows.
void BM_Pipeline_Memcpy(benchmark::State& state)
{
    const size_t bytes = kVertices * (sizeof(Original_Vertex) + sizeof(World_Vertex) + sizeof(Screen_Vertex));
    std::vector<char> src(bytes, 1), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace

BENCHMARK(BM_Pipeline_FPU);
BENCHMARK(BM_Pipeline_Katmai);
BENCHMARK(BM_Pipeline_AMD);
BENCHMARK(BM_Pipeline_Memcpy);
