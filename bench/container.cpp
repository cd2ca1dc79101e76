// SPDX-License-Identifier: GPL-3.0-or-later
// Resource container lookups: a small stored text and the raw bytes of a
// stored entry, in a container of a realistic number of entries.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "container/CPackerSet.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "container/CXRWriter.h"

namespace {

// Returns one container shared by every benchmark in this file, built on the first call: 600 text
// entries, 600 window records and one 2000-byte raw entry, all stored unpacked, written to a
// temporary file and then opened.
CXRFile& Container()
{
    static CXRFile file;
    if (!file.IsOpen()) {
        CXRWriter writer;
        std::string error;
        // With 600 entries of each kind, the index 317 looked up below sits in the middle of the
        // names rather than at either end.
        for (int i = 0; i < 600; ++i) {
            writer.AddText("IDS_TEXT_" + std::to_string(i), "Message number " + std::to_string(i), CPackerSet::kStored, error);
            CWndInfo w;
            w.m_nLeft = i;
            w.m_listImages = { "Button" + std::to_string(i) + "_n", "Button" + std::to_string(i) + "_h" };
            writer.AddObject("HRButton" + std::to_string(i), w, CPackerSet::kStored, error);
        }
        writer.AddRaw("WAV_CLICK", std::vector<uint8_t>(2000, 0x80), CPackerSet::kStored, error);
        // The process id in the name keeps two runs at the same time from writing over each
        // other's file.
        const std::string path = "/tmp/bench_container_" + std::to_string(::getpid()) + ".xrf";
        writer.Write(path, error);
        file.Open(path);
        std::remove(path.c_str()); // the mapping keeps the bytes
    }
    return file;
}

void BM_LoadStoredText(benchmark::State& state)
{
    CXRFile& file = Container();
    std::string text;
    for (auto _ : state) {
        if (file.LoadText("IDS_TEXT_317", text) != CXRFile::Ok)
            state.SkipWithError("lookup failed");
        benchmark::DoNotOptimize(text);
    }
}

void BM_LoadStoredSkinRecord(benchmark::State& state)
{
    CXRFile& file = Container();
    for (auto _ : state) {
        std::shared_ptr<CWndInfo> w;
        // The pointer is declared inside the loop so each lookup starts empty and builds a fresh
        // record.
        if (file.LoadObjectOf<CWndInfo>("HRButton317", w) != CXRFile::Ok)
            state.SkipWithError("lookup failed");
        benchmark::DoNotOptimize(w);
    }
}

void BM_GetRawStored(benchmark::State& state)
{
    CXRFile& file = Container();
    for (auto _ : state) {
        const uint8_t* bytes = nullptr;
        uint32_t packer = 0, size = 0;
        // Only fetching the pointer and its size is timed; the result code is not checked.
        file.GetRaw("WAV_CLICK", bytes, packer, size);
        benchmark::DoNotOptimize(bytes);
    }
}

} // namespace

BENCHMARK(BM_LoadStoredText);
BENCHMARK(BM_LoadStoredSkinRecord);
BENCHMARK(BM_GetRawStored);
