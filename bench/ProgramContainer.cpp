// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own container as the build makes it: opening it, and
// opening it plus 1,000 lookups of its entries (texts, records, bitmaps in
// the proportions the container holds them). The path comes from VT_XRF,
// else build/app/VTPlus.xrf below the working folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "container/CXRFile.h"

namespace {

std::string Path()
{
    const char* path = std::getenv("VT_XRF");
    return path ? path : "build/app/VTPlus.xrf";
}

void BM_OpenProgramContainer(benchmark::State& state)
{
    for (auto _ : state) {
        CXRFile file;
        if (file.Open(Path()) != CXRFile::Ok) {
            state.SkipWithError("no container (set VT_XRF)");
            return;
        }
        benchmark::DoNotOptimize(file);
    }
}

void BM_OpenAndLookUp1000(benchmark::State& state)
{
    std::vector<std::string> names;
    {
        CXRFile file;
        if (file.Open(Path()) != CXRFile::Ok) {
            state.SkipWithError("no container (set VT_XRF)");
            return;
        }
        for (const auto& [name, entry] : file.Entries()) {
            if (entry.m_kind == 2 || entry.m_kind == 3)
                names.push_back(name);
        }
    }
    for (auto _ : state) {
        CXRFile file;
        file.Open(Path());
        for (int i = 0; i < 1000; ++i) {
            CXRFile::Item item;
            if (file.LoadObject(names[size_t(i) * 7919 % names.size()], item) != CXRFile::Ok)
                state.SkipWithError("lookup failed");
            benchmark::DoNotOptimize(item);
        }
    }
}

} // namespace

BENCHMARK(BM_OpenProgramContainer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndLookUp1000)->Unit(benchmark::kMillisecond);
