// SPDX-License-Identifier: GPL-3.0-or-later
// Building a 20,000-triangle mesh through AddTriangle, with every corner
// looked up among the earlier vertices (a 100 x 100 grid of quads, 10,201
// shared vertices), as the face builder fills a head.

#include <benchmark/benchmark.h>

#include <cmath>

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

// The vertex normals of the same mesh, smoothing over its rows included.
static void BM_ComputeNormals_20000Triangles(benchmark::State& state)
{
    const int n = 100;
    C3DObject o;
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
    for (auto _ : state) {
        o.ComputeNormals();
        benchmark::DoNotOptimize(o.ModelVertices().GetData());
    }
}

BENCHMARK(BM_ComputeNormals_20000Triangles)->Unit(benchmark::kMillisecond);
