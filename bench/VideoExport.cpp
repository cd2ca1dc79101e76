// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second of a video export of the head scan (credit in
// tests/data/SOURCES.md): three keyframes, 25 steps each, 75 frames,
// rendered, converted and written by CVideoWriter at 320 x 240 and
// 640 x 480, uncompressed 24-bit and MJPG at quality 100 (quantiser 2).
//
// In the same iteration the ffmpeg program encodes the same 75 frames
// (rendered once beforehand, 24-bit) from a pipe with the same codec and
// quantiser into an AVI file: its whole run, from starting the process to
// its exit, is the "ffmpeg" time. Counters: ours_fps, ffmpeg_fps and
// ratio = our time / ffmpeg's time (goal: at most 1.5).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "video/CVideoCompressors.h"
#include "video/CVideoWriter.h"
#include "tests/video/VideoTestHead.h"

namespace {

VideoTestHead* Head()
{
    static VideoTestHead* head = [] {
        auto* h = new VideoTestHead;
        std::string why;
        if (!h->Build(why, 25)) {
            std::fprintf(stderr, "bench_VideoExport: %s\n", why.c_str());
            delete h;
            return static_cast<VideoTestHead*>(nullptr);
        }
        return h;
    }();
    return head;
}

// The 75 frames the export renders, top row first, 24 bits.
std::vector<uint8_t> RawFrames(int w, int h)
{
    VideoTestHead& head = *Head();
    const C3DEffectArray& strip = head.project.GetEffectArray();
    std::vector<int> filled;
    for (int s = strip.FirstKeyframe(); s > 0; s = strip.NextKeyframe(s))
        filled.push_back(s);
    std::vector<uint8_t> out;
    CKXDib frame(w, h, 24);
    for (size_t k = 0; k < filled.size(); ++k)
        for (int m = 0; m < 25; ++m) {
            strip.Interpolate(filled[k], filled[(k + 1) % filled.size()], m, 25, head.scene->Object(),
                              &head.scene->Camera(), &head.scene->Lights(), true);
            head.scene->RenderToBitmap(&frame, 0);
            for (int y = h - 1; y >= 0; --y)
                out.insert(out.end(), frame.GetRow(y), frame.GetRow(y) + size_t(w) * 3);
        }
    return out;
}

void BM_ExportVideo(benchmark::State& state, int w, int h, const char* fourcc)
{
    if (!Head()) {
        state.SkipWithError("no test head");
        return;
    }
    const std::string ours = "/tmp/bench_video_ours.avi", theirs = "/tmp/bench_video_ffmpeg.avi";
    CVideoSettings s;
    s.width = w;
    s.height = h;
    s.depth = 24;
    s.quality = 100;
    s.compressor = CVideoCompressors::MakeFourCC(fourcc);
    const std::vector<uint8_t> frames = RawFrames(w, h);
    const std::string codec = s.compressor ? "-c:v mjpeg -q:v 2 -pix_fmt yuvj420p" : "-c:v rawvideo -pix_fmt bgr24";
    const std::string command = "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(w) + "x"
        + std::to_string(h) + " -r 15 -i - " + codec + " -f avi " + theirs;
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        auto t0 = Clock::now();
        std::string detail;
        const int result = CVideoWriter::WriteVideo(ours, Head()->project.GetEffectArray(), Head()->scene.get(), s,
                                                    nullptr, nullptr, &detail);
        auto t1 = Clock::now();
        if (result != 0) {
            state.SkipWithError(("export failed: " + detail).c_str());
            break;
        }
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) {
            state.SkipWithError("cannot start ffmpeg");
            break;
        }
        std::fwrite(frames.data(), 1, frames.size(), pipe);
        const int rc = pclose(pipe);
        auto t2 = Clock::now();
        if (rc != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
        oursTotal += a;
        theirsTotal += b;
    }
    const double n = double(state.iterations()) * 75;
    if (oursTotal > 0 && theirsTotal > 0) {
        state.counters["ours_fps"] = n / oursTotal;
        state.counters["ffmpeg_fps"] = n / theirsTotal;
        state.counters["ratio"] = oursTotal / theirsTotal;
    }
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
}

BENCHMARK_CAPTURE(BM_ExportVideo, 320x240_raw, 320, 240, "")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVideo, 320x240_MJPG, 320, 240, "MJPG")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVideo, 640x480_raw, 640, 480, "")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportVideo, 640x480_MJPG, 640, 480, "MJPG")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
