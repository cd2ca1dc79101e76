// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways to have the skin's pictures at a screen's ratio, side by
// side: decoding the double-size pictures the container holds (what the
// program does), or keeping the SVG drawings and rasterising them at load.
// Each case handles every SVG-drawn picture of the container once; the
// counters give the total per pass and the bytes each way would store.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

#include "container/CXRFile.h"
#include "image/CKXDib.h"
#include "skin/SkinResources.h"

namespace {

QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_SkinPictures";
    static char* argv[] = { name, nullptr };
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

const std::string kContainer = VT_BINARY_DIR "/app/VTPlus.xrf";
const std::string kResources = VT_SOURCE_DIR "/resources";

// The names of the container's double-size pictures, without the suffix.
std::vector<std::string> DrawnPictures(CXRFile& file, size_t& storedBytes)
{
    std::vector<std::string> names;
    const std::string suffix = DoubleSizeName("");
    storedBytes = 0;
    for (const auto& [name, entry] : file.Entries()) {
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(name.substr(0, name.size() - suffix.size()));
            storedBytes += entry.m_size;
        }
    }
    return names;
}

struct Drawing {
    std::string bytes;
};

std::vector<Drawing> SvgDrawings(size_t& packedBytes)
{
    std::vector<Drawing> drawings;
    packedBytes = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(kResources)) {
        if (item.path().extension() != ".svg")
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        Drawing d { std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) };
        uLongf size = compressBound(uLong(d.bytes.size()));
        std::vector<Bytef> packed(size);
        if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(d.bytes.data()), uLong(d.bytes.size()), 9) == Z_OK)
            packedBytes += size;
        drawings.push_back(std::move(d));
    }
    return drawings;
}

} // namespace

// Every double-size picture decoded from the container (and resampled to
// the ratio the argument gives in hundredths: 200 takes it as it is).
static void BM_DecodeDoubleSize(benchmark::State& state)
{
    App();
    CXRFile file;
    if (file.Open(kContainer) != CXRFile::Ok) {
        state.SkipWithError("no container");
        return;
    }
    size_t stored = 0;
    const std::vector<std::string> names = DrawnPictures(file, stored);
    const double scale = double(state.range(0)) / 100;
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(LoadSkinBitmap(&file, name, scale));
    }
    state.counters["pictures"] = double(names.size());
    state.counters["double_size_stored_kb"] = double(stored) / 1024;
}
BENCHMARK(BM_DecodeDoubleSize)->Arg(200)->Arg(150)->Unit(benchmark::kMillisecond);

// Every SVG drawing of the resources rasterised at twice its size, as a
// program that kept the drawings would at load.
static void BM_RasteriseSvgAtLoad(benchmark::State& state)
{
    App();
    size_t packed = 0;
    const std::vector<Drawing> drawings = SvgDrawings(packed);
    for (auto _ : state) {
        for (const Drawing& d : drawings) {
            QSvgRenderer renderer(QByteArray::fromStdString(d.bytes));
            QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            painter.end();
            benchmark::DoNotOptimize(image.convertToFormat(QImage::Format_ARGB32));
        }
    }
    state.counters["drawings"] = double(drawings.size());
    state.counters["drawings_deflated_kb"] = double(packed) / 1024;
}
BENCHMARK(BM_RasteriseSvgAtLoad)->Unit(benchmark::kMillisecond);
