// SPDX-License-Identifier: GPL-3.0-or-later
// The whole head build (shell, nose and ears, texture, object) from the
// bundled head renders at their own 512 x 512 and scaled to 2000 x 2000,
// the hints scaled with them; and the automatic placement of the hints.
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

#include "face/CAutoHints.h"
#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"

namespace {

CKXDib Load(const char* name, int size)
{
    CKXDib dib;
    QImage image(QString::fromStdString(std::string(VT_TEST_DATA_DIR) + "/head/" + name));
    if (image.isNull())
        return dib;
    CDibPainter::FromQImage(image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), dib);
    return dib;
}

CRect Scaled(int l, int t, int r, int b, double k)
{
    return CRect { int(l * k), int(t * k), int(r * k), int(b * k) };
}

void BM_BuildHead(benchmark::State& state)
{
    const int size = int(state.range(0));
    const double k = size / 512.0;
    const CKXDib front = Load("lps_front.png", size), side = Load("lps_profile_left.png", size);
    if (front.IsEmpty() || side.IsEmpty()) {
        state.SkipWithError("head renders missing");
        return;
    }
    CNoseHint nose;
    CEarHint first, second;
    nose.InitFromRects(Scaled(236, 160, 272, 222, k), Scaled(118, 160, 142, 222, k));
    first.InitFromRects(Scaled(156, 160, 178, 226, k), Scaled(232, 160, 268, 226, k));
    second.InitFromRects(Scaled(330, 160, 352, 226, k), Scaled(232, 160, 268, 226, k));
    CKXDib frontWork, sideWork, texture;
    for (auto _ : state) {
        // The texture step evens out the photos in place: start from fresh copies.
        state.PauseTiming();
        frontWork.CopyFrom(front);
        sideWork.CopyFrom(side);
        state.ResumeTiming();
        CFaceBuilder builder;
        builder.SetImages(&frontWork, &sideWork, nullptr);
        builder.SetHints(&nose, &first, &second);
        CFaceDescription description;
        builder.BuildShell(&description, nullptr);
        builder.AddFeatures(&description);
        builder.BuildTexture(&description, &texture, nullptr);
        C3DObject object;
        builder.BuildObject(&description, &object, nullptr);
        benchmark::DoNotOptimize(object.TriangleIndices().GetSize());
    }
}
BENCHMARK(BM_BuildHead)->Arg(512)->Arg(2000)->Unit(benchmark::kMillisecond);

// Placing the nose and ear hints from the two photos, which a build without
// hand-placed hints adds to the build.
void BM_AutoHints(benchmark::State& state)
{
    const int size = int(state.range(0));
    const CKXDib front = Load("lps_front.png", size), side = Load("lps_profile_left.png", size);
    if (front.IsEmpty() || side.IsEmpty()) {
        state.SkipWithError("head renders missing");
        return;
    }
    for (auto _ : state) {
        CNoseHint nose;
        CEarHint first, second;
        benchmark::DoNotOptimize(CAutoHints().Place(front, side, nose, first, second));
    }
}
BENCHMARK(BM_AutoHints)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
