// SPDX-License-Identifier: GPL-3.0-or-later
// Building a 20,000-triangle mesh through AddTriangle, with every corner
// looked up among the earlier vertices (a 100 x 100 grid of quads, 10,201
// shared vertices), as the face builder fills a head; its normals, also
// with one vertex flung far away.

#include <benchmark/benchmark.h>

#include <cmath>

#include <sys/resource.h>

#include "model/C3DObject.h"

static void Corner(int i, int j, float out[5])
{
    out[0] = float(i) * 1.7f - 85;
    out[1] = float(j) * 2.1f - 105;
    out[2] = 40 * std::sin(float(i) * 0.1f) * std::cos(float(j) * 0.07f);
    out[3] = float(i) / 100;
    out[4] = float(j) / 100;
}

static void BM_MeshBuild_20000Triangles(benchmark::State& state)
{
    const int n = 100;
    const auto corner = Corner;
    for (auto _ : state) {
        C3DObject o;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                float a[5], b[5], c[5], d[5];
                corner(i, j, a);
                corner(i + 1, j, b);
                corner(i + 1, j + 1, c);
                corner(i, j + 1, d);
                o.AddTriangle(a, b, c);
                o.AddTriangle(a, c, d);
            }
        }
        benchmark::DoNotOptimize(o.ModelVertices().GetData());
        if (o.ModelVertices().GetSize() != size_t((n + 1) * (n + 1)) || o.TriangleIndices().GetSize() != size_t(2 * n * n))
            state.SkipWithError("wrong mesh size");
    }
}

BENCHMARK(BM_MeshBuild_20000Triangles)->Unit(benchmark::kMillisecond);

// The 100 x 100 grid of quads, centred.
static void GridMesh(C3DObject& o)
{
    const int n = 100;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            float a[5], b[5], c[5], d[5];
            Corner(i, j, a);
            Corner(i + 1, j, b);
            Corner(i + 1, j + 1, c);
            Corner(i, j + 1, d);
            o.AddTriangle(a, b, c);
            o.AddTriangle(a, c, d);
        }
    }
    o.SetCentred(true);
}

// The largest the process has been, in MB.
static double PeakMegabytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The vertex normals of the same mesh, smoothing over its rows included.
static void BM_ComputeNormals_20000Triangles(benchmark::State& state)
{
    C3DObject o;
    GridMesh(o);
    for (auto _ : state) {
        o.ComputeNormals();
        benchmark::DoNotOptimize(o.ModelVertices().GetData());
    }
}

BENCHMARK(BM_ComputeNormals_20000Triangles)->Unit(benchmark::kMillisecond);

// The same with one vertex flung 1e10 away (one damaged number in a file):
// "one position" must stay a small distance, not a millionth of the now
// enormous mesh, or every vertex meets every other. Should cost what the
// mesh above costs; peak_MB is the process's largest size so far (run it
// alone: --benchmark_filter=OneFarVertex).
static void BM_ComputeNormals_OneFarVertex(benchmark::State& state)
{
    C3DObject o;
    GridMesh(o);
    o.EditBasePositions()[5000].x = 1e10f;
    o.ModelVertices()[5000].position.x = 1e10f;
    for (auto _ : state) {
        o.ComputeNormals();
        benchmark::DoNotOptimize(o.ModelVertices().GetData());
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

BENCHMARK(BM_ComputeNormals_OneFarVertex)->Unit(benchmark::kMillisecond);
