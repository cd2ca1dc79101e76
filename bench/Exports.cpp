// SPDX-License-Identifier: GPL-3.0-or-later
// The exports of the head scan (tests/data/head: 8,844 vertices, 17,684
// triangles, texture scaled to 256 x 256, as vtptool import-glb makes the
// sample project):
//   VRML: the text alone, zlib at level 9 and at the writer's level 6 of
//   that text, gzip -9 of the same text as a file, the whole export to a
//   file, and vtptool export-vrml; beside them the project's load, in the
//   process and as vtptool info (the goal: an export within twice a load).
//   glTF: the PNG of the texture alone, the whole file in memory, the
//   export to a file, and vtptool export-gltf.
//   Animated: the glTF with the twenty effects as morph targets and four
//   keyframes as its animation, in memory and as vtptool export-gltf
//   --animation (the goal: within twice the plain glTF's time), and the VRML
//   world that plays them; the files' sizes are the counters.
// The goal: formatting adds less than half the compression time on top.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "container/CZipPacker.h"
#include "mesh/CExportAnimation.h"
#include "mesh/CExportTexture.h"
#include "mesh/CGltfWriter.h"
#include "mesh/CMemFile.h"
#include "mesh/CVrmlWriter.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "tools/glb/GlbMesh.h"
#include "render/C3DPipeline.h"

namespace fs = std::filesystem;

namespace {

struct Scene {
    fs::path dir = fs::temp_directory_path() / ("vt-bench-export-" + std::to_string(::getpid()));
    CFaceProject project;
    CKXDib prepared;  // the texture at 256 x 256 as the world carries it
    std::string text;  // the world's text
    std::string projectFile;
    CExportAnimation animation;
    bool ok = false;

    Scene()
    {
        fs::create_directories(dir);
        const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
        GlbMesh::Mesh mesh;
        if (!GlbMesh::Read(head + "LeePerrySmith.glb", mesh).empty())
            return;
        project.New(1);
        GlbMesh::Fill(mesh, *project.GetObject());
        QImage image(QString::fromStdString(head + "Map-COL.jpg"));
        CKXDib& texture = *project.GetTexture();
        if (!CDibPainter::FromQImage(image.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), texture))
            return;
        C3DCamera camera;
        C3DLights lights;
        project.GetObject()->ComputeNormals();
        C3DPipeline::Run(*project.GetObject(), camera, lights);
        CMemFile file;
        if (!CVrmlWriter::PrepareTexture(&texture, prepared)
            || !CVrmlWriter::WriteVrml(file, project.GetObject(), &prepared))
            return;
        text.assign(reinterpret_cast<const char*>(file.GetBuffer()), file.GetLength());
        std::ofstream((dir / "world.txt").string(), std::ios::binary) << text;
        // Four keyframes as the sample project has them: the head as it is,
        // turned, with an effect at 60 %, with a second effect stacked.
        C3DObject& object = *project.GetObject();
        C3DEffectArray& strip = project.GetEffectArray();
        strip.Capture(1, &object, &camera, &lights);
        camera.SetRotationY(-40);
        strip.Capture(2, &object, &camera, &lights);
        object.ComputeEffect(4);
        object.ApplyEffectAmount(60);
        camera.SetRotationY(35);
        strip.Capture(3, &object, &camera, &lights);
        object.ComputeEffect(9);
        object.SetEffectAmountValue(0);
        object.ApplyEffectAmount(100);
        camera.SetRotationX(-20);
        strip.Capture(4, &object, &camera, &lights);
        object.ResetMorph();
        for (int slot = strip.FirstKeyframe(); slot > 0; slot = strip.NextKeyframe(slot))
            animation.poses.push_back({ slot, strip.GetVertexSet(slot), strip.GetCameraSet(slot) });
        projectFile = (dir / "head.vtp").string();
        texture.SetModified(1);
        ok = project.Save(projectFile);
    }
    ~Scene()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

bool Ready(benchmark::State& state)
{
    if (!TheScene().ok)
        state.SkipWithError("the head scan could not be read");
    return TheScene().ok;
}

std::string Vtptool()
{
    // bench/bench_Exports -> tools/vtptool in the same build tree.
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "vtptool").string();
}

void Run(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
    }
}

void BM_VrmlText(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        CMemFile file;
        CVrmlWriter::WriteVrml(file, TheScene().project.GetObject(), &TheScene().prepared);
        benchmark::DoNotOptimize(file.GetBuffer());
    }
    state.counters["text_bytes"] = double(TheScene().text.size());
}

// The world's text packed into a gzip file by each engine at a level:
// libdeflate (what the export uses) and zlib, at 6 (the export's) and 9.
void BM_VrmlGzip(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const auto engine = state.range(0) ? CZipPacker::Engine::Zlib : CZipPacker::Engine::Fastest;
    const int level = int(state.range(1));
    const std::string out = (TheScene().dir / "packed.wrl").string();
    const CZipPacker packer(engine);
    for (auto _ : state)
        packer.CompressToFile(TheScene().text.data(), TheScene().text.size(), out, level);
    state.counters["gzip_bytes"] = double(fs::file_size(out));
    state.SetLabel(std::string(state.range(0) ? "zlib" : "libdeflate") + " level " + std::to_string(level));
}

void BM_ProjectLoad(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        CFaceProject project;
        project.New(0);
        if (!project.Load(TheScene().projectFile)) {
            state.SkipWithError("the project does not load");
            break;
        }
    }
}

void BM_VtptoolInfo(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Run(state, "'" + Vtptool() + "' info '" + TheScene().projectFile + "' > /dev/null");
}

void BM_VrmlGzipTool(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Run(state, "gzip -9 -c '" + (TheScene().dir / "world.txt").string() + "' > '" + (TheScene().dir / "tool.gz").string() + "'");
}

void BM_VrmlExport(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const std::string out = (TheScene().dir / "export.wrl").string();
    for (auto _ : state)
        CVrmlWriter::ExportToFile(out, TheScene().project.GetObject(), TheScene().project.GetTexture());
}

void BM_VtptoolExportVrml(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Run(state, "'" + Vtptool() + "' export-vrml '" + TheScene().projectFile + "' '" + (TheScene().dir / "tool.wrl").string() + "'");
}

void BM_GltfPng(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CExportTexture texture;
    texture.Set(TheScene().project.GetTexture());
    std::vector<uint8_t> png;
    for (auto _ : state)
        texture.EncodePng(png);
    state.counters["png_bytes"] = double(png.size());
}

void BM_GltfInMemory(benchmark::State& state)
{
    if (!Ready(state))
        return;
    std::vector<uint8_t> glb;
    for (auto _ : state)
        CGltfWriter::Write(TheScene().project.GetObject(), TheScene().project.GetTexture(), glb);
    state.counters["glb_bytes"] = double(glb.size());
}

void BM_GltfExport(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const std::string out = (TheScene().dir / "export.glb").string();
    for (auto _ : state)
        CGltfWriter::ExportToFile(out, TheScene().project.GetObject(), TheScene().project.GetTexture());
}

void BM_VtptoolExportGltf(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Run(state, "'" + Vtptool() + "' export-gltf '" + TheScene().projectFile + "' '" + (TheScene().dir / "tool.glb").string() + "'");
}

void BM_GltfAnimatedInMemory(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CGltfWriter::Motion motion;
    motion.morphs = true;
    motion.animation = &TheScene().animation;
    std::vector<uint8_t> glb;
    for (auto _ : state)
        CGltfWriter::Write(TheScene().project.GetObject(), TheScene().project.GetTexture(), glb, motion);
    state.counters["glb_bytes"] = double(glb.size());
}

void BM_VtptoolExportGltfAnimated(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Run(state, "'" + Vtptool() + "' export-gltf '" + TheScene().projectFile + "' '"
                   + (TheScene().dir / "tool-animated.glb").string() + "' --animation");
}

void BM_VrmlAnimatedExport(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const std::string out = (TheScene().dir / "animated.wrl").string();
    for (auto _ : state)
        CVrmlWriter::ExportToFile(out, TheScene().project.GetObject(), TheScene().project.GetTexture(), nullptr,
                                  &TheScene().animation);
    state.counters["wrl_bytes"] = double(fs::file_size(out));
}

} // namespace

BENCHMARK(BM_VrmlText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VrmlGzip)->ArgsProduct({ { 0, 1 }, { 6, 9 } })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VtptoolInfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VrmlGzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VrmlExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VtptoolExportVrml)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_GltfPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GltfInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GltfExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VtptoolExportGltf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GltfAnimatedInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VtptoolExportGltfAnimated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VrmlAnimatedExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
