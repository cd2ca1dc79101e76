// SPDX-License-Identifier: GPL-3.0-or-later
// Background removal: the time to mask a 12-megapixel photo (4000 x 3000,
// a composite of the head scan over a wallpaper enlarged to that size), and
// how well the head is found in each photo of bench/head/photos/ (renders
// of the head scan laid over wallpapers and walls by
// bench/head/composite.py; a photo with NAME-mask.png beside it has its
// head placed somewhere in a larger picture, the mask tells where): per
// photo the mask's overlap with the true mask (iou), the mean and largest distance of each outline pixel to the
// other outline, both ways (outline_mean, outline_max, in pixels), and the
// share of the found outline lying in the true background (fringe).
//
// For the time on one core: taskset -c 0 build/bench/bench_BackgroundRemover
// --benchmark_filter=12MP
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "face/CBackgroundRemover.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"

namespace {

namespace fs = std::filesystem;
using View = CBackgroundRemover::View;

const std::string kData = VT_TEST_DATA_DIR;
const std::string kPhotos = std::string(VT_TEST_DATA_DIR) + "/../../bench/head/photos";

CKXDib Load(const std::string& path)
{
    CKXDib image;
    CBitmapLoader().Load(path, &image);
    return image;
}

void BM_Remove12MP(benchmark::State& state, const std::string& name)
{
    CKXDib photo = Load(kData + "/photos/" + name);
    if (photo.IsEmpty() || !CBitmapProcessor().Resample(photo, 4000, 3000)) {
        state.SkipWithError("the photo could not be made");
        return;
    }
    CKXDib work;
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        work.CopyFrom(photo);
        state.ResumeTiming();
        found &= CBackgroundRemover().Remove(work, View::Front);
    }
    if (!found)
        state.SkipWithError("no head found");
}
// A sky and clouds around the head; a wall of skin's colour, where the whole
// outline is decided along the photo's edges at full size (the slowest).
BENCHMARK_CAPTURE(BM_Remove12MP, Sky, std::string("lps_front_kite.jpg"))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Remove12MP, SkinWall, std::string("lps_front_wall_peach.jpg"))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

// The render's head pixels (not the key colour), or a mask picture's white.
std::vector<uint8_t> TrueMask(const CKXDib& render, bool maskPicture)
{
    const int w = render.GetWidth(), h = render.GetHeight();
    std::vector<uint8_t> mask(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t pixel = CBitmapProcessor::Row32(render, y)[x];
            mask[size_t(y) * size_t(w) + size_t(x)] = maskPicture ? (pixel & 0xff) > 127 : !CBitmapProcessor::IsMask(pixel);
        }
    return mask;
}

// Distance of every pixel to the nearest outline pixel of mask (two-pass
// chamfer, 1 and 1.4), and the outline itself.
std::vector<float> OutlineDistance(const std::vector<uint8_t>& mask, int w, int h, std::vector<uint8_t>& outline)
{
    outline.assign(mask.size(), 0);
    std::vector<float> d(mask.size(), 1e9f);
    auto head = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (head(x, y) && (!head(x - 1, y) || !head(x + 1, y) || !head(x, y - 1) || !head(x, y + 1))) {
                outline[size_t(y) * size_t(w) + size_t(x)] = 1;
                d[size_t(y) * size_t(w) + size_t(x)] = 0;
            }
    auto relax = [&](int x, int y, int dx, int dy, float step) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
            return;
        float& here = d[size_t(y) * size_t(w) + size_t(x)];
        here = std::min(here, d[size_t(ny) * size_t(w) + size_t(nx)] + step);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            relax(x, y, -1, 0, 1), relax(x, y, 0, -1, 1), relax(x, y, -1, -1, 1.4142f), relax(x, y, 1, -1, 1.4142f);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            relax(x, y, 1, 0, 1), relax(x, y, 0, 1, 1), relax(x, y, 1, 1, 1.4142f), relax(x, y, -1, 1, 1.4142f);
        }
    return d;
}

void BM_Photo(benchmark::State& state, const std::string& path, View view)
{
    const CKXDib photo = Load(path);
    const std::string maskPath = path.substr(0, path.size() - 4) + "-mask.png";
    const bool placed = fs::exists(maskPath);
    const CKXDib render = Load(placed ? maskPath
                                      : kData + (view == View::Front ? "/head/lps_front.png" : "/head/lps_profile_left.png"));
    if (photo.IsEmpty() || render.IsEmpty() || photo.GetWidth() != render.GetWidth()
        || photo.GetHeight() != render.GetHeight()) {
        state.SkipWithError("the photo or its render cannot be read, or their sizes differ");
        return;
    }
    std::vector<uint8_t> mask;
    bool found = false;
    for (auto _ : state) {
        CBackgroundRemover::Found where;
        found = CBackgroundRemover().FindHead(photo, view, mask, where);
    }
    if (!found) {
        // No head found: the figures of a mask that missed everything.
        for (const char* name : { "iou", "outline_mean", "outline_max", "fringe" })
            state.counters[name] = name[0] == 'i' ? 0 : 999;
        return;
    }
    const int w = photo.GetWidth(), h = photo.GetHeight();
    const std::vector<uint8_t> truth = TrueMask(render, placed);
    size_t both = 0, either = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        both += mask[i] && truth[i];
        either += mask[i] || truth[i];
    }
    std::vector<uint8_t> foundOutline, trueOutline;
    const std::vector<float> toFound = OutlineDistance(mask, w, h, foundOutline);
    const std::vector<float> toTrue = OutlineDistance(truth, w, h, trueOutline);
    double sum = 0, largest = 0;
    size_t count = 0, fringe = 0, outline = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (foundOutline[i]) {
            sum += toTrue[i], largest = std::max(largest, double(toTrue[i])), ++count, ++outline;
            fringe += !truth[i];
        }
        if (trueOutline[i])
            sum += toFound[i], largest = std::max(largest, double(toFound[i])), ++count;
    }
    state.counters["iou"] = double(both) / double(either);
    state.counters["outline_mean"] = count ? sum / double(count) : 0;
    state.counters["outline_max"] = largest;
    state.counters["fringe"] = outline ? double(fringe) / double(outline) : 0;
}

// One benchmark per photo of the set; a name with "side" is a side photo.
const bool kRegistered = [] {
    std::vector<fs::path> photos;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kPhotos, error))
        if (entry.path().extension() == ".jpg")
            photos.push_back(entry.path());
    std::sort(photos.begin(), photos.end());
    for (const fs::path& path : photos) {
        const std::string name = path.stem().string();
        const View view = name.find("side") != std::string::npos ? View::Side : View::Front;
        benchmark::RegisterBenchmark(("BM_Photo/" + name).c_str(), BM_Photo, path.string(), view)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
