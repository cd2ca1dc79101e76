// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog's preview of a 40-megapixel photo: decoded at the panel's
// size off the user-interface thread. Goal: under a second for a JPEG.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/files/CPreviewLoader.h"

namespace {

// A 7300 x 5480 picture with some detail, written once per format.
const QString& BigFile(const char* format)
{
    static QTemporaryDir dir;
    static QString paths[2];
    QString& path = paths[QByteArray(format) == "jpg" ? 0 : 1];
    if (path.isEmpty()) {
        QImage image(7300, 5480, QImage::Format_RGB32);
        image.fill(QColor(90, 120, 160));
        QPainter p(&image);
        for (int i = 0; i < 400; ++i)
            p.fillRect((i * 977) % 7000, (i * 631) % 5200, 300, 280, QColor::fromHsv((i * 37) % 360, 160, 200));
        p.end();
        path = dir.filePath(QStringLiteral("big.") + format);
        image.save(path, nullptr, 90);
    }
    return path;
}

void PreviewOf40Megapixels(benchmark::State& state, const char* format)
{
    const QString& path = BigFile(format);
    for (auto _ : state) {
        const QImage preview = CPreviewLoader::Decode(path, QSize(200, 200));
        if (preview.width() != 200)
            state.SkipWithError("no preview");
        benchmark::DoNotOptimize(preview.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(PreviewOf40Megapixels, jpeg, "jpg")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PreviewOf40Megapixels, png, "png")->Unit(benchmark::kMillisecond)->Iterations(2);
