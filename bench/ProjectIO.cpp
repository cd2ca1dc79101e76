// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving a full project (three 640 x 480 photos, a 256 x 256
// texture, a 10,000-vertex head, 16 keyframes with 96 x 72 thumbnails),
// next to copying the same file with plain reads and writes. Save ends with
// fsync and a rename, so the copy is measured with and without fsync too.
// Rates are per wall-clock second: the time spent waiting for the disk counts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"

namespace fs = std::filesystem;

namespace {

// A scratch directory of this run, removed at exit.
struct ScratchDirectory {
    // The process id in the name keeps the folders of two runs at once apart.
    fs::path path = fs::temp_directory_path() / ("vt-bench-project-" + std::to_string(::getpid()));
    ScratchDirectory() { fs::create_directories(path); }
    ~ScratchDirectory()
    {
        // The error_code overload of remove_all reports failure through ec instead of throwing, so
        // a folder that cannot be removed is left behind without ending the program from a
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

fs::path Directory()
{
    // Built on the first call and destroyed at program exit, so every benchmark shares one folder
    // and it is removed only after all of them have run.
    static const ScratchDirectory dir;
    return dir.path;
}

// Treats the bits as width times height contiguous 32-bit pixels, each the index times a constant
// xor the seed, so every picture gets a different busy pattern.
void FillImage(CKXDib& image, int width, int height, uint32_t seed)
{
    image.Create(width, height, 32);
    auto* p = reinterpret_cast<uint32_t*>(image.GetBits());
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        p[i] = uint32_t(i * 2654435761u) ^ seed;
}

// The project file every benchmark works on, written once.
const std::string& SourceFile()
{
    // Runs once, on the first call; every later call returns the same path, or the empty string if
    // the save failed, which the benchmarks test before their loops.
    static const std::string path = [] {
        CFaceProject project;
        FillImage(*project.GetFrontImage(), 640, 480, 1);
        FillImage(*project.GetSideImage(), 640, 480, 2);
        FillImage(*project.GetAuxImage(), 640, 480, 3);
        FillImage(*project.GetTexture(), 256, 256, 4);
        C3DObject& head = *project.GetObject();
        const int n = 100;  // 100 x 100 vertices
        auto corner = [](int i, int j, float out[5]) {
            out[0] = float(i) * 1.7f - 85;
            out[1] = float(j) * 2.1f - 105;
            out[2] = 40 * std::sin(float(i) * 0.1f) * std::cos(float(j) * 0.07f);
            out[3] = float(i) / 100;
            out[4] = float(j) / 100;
        };
        // Stopping at n - 1 uses corners 0 to 99 on each axis, so 99 x 99 quads give 19,602
        // triangles.
        for (int i = 0; i + 1 < n; ++i)
            for (int j = 0; j + 1 < n; ++j) {
                float a[5], b[5], c[5], d[5];
                corner(i, j, a);
                corner(i + 1, j, b);
                corner(i + 1, j + 1, c);
                corner(i, j + 1, d);
                head.AddTriangle(a, b, c);
                head.AddTriangle(a, c, d);
            }
        head.ComputeNormals();
        head.ComputeEffect(5);
        C3DCamera camera;
        C3DLights lights;
        lights.SetLightPreset(3, 100);
        // Slots 1 to 16 are captured at amounts 5, 10, up to 80, each with its own thumbnail
        // seeded by its slot number.
        for (int slot = 1; slot <= 16; ++slot) {
            head.ApplyEffectAmount(slot * 5);
            project.GetEffectArray().Capture(slot, &head, &camera, &lights);
            FillImage(*project.GetEffectArray().GetThumbnail(slot), 96, 72, uint32_t(slot));
        }
        const std::string file = (Directory() / "source.vtp").string();
        if (!project.Save(file))
            return std::string();
        return file;
    }();
    return path;
}

// Goes through SourceFile, so the first call writes the project; the size in bytes is a double for
// the rate arithmetic.
double FileSize()
{
    return double(fs::file_size(SourceFile()));
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // Sized up front from the file's length; a short read stops the loop and leaves the remaining
    // bytes zero.
    std::vector<uint8_t> bytes(fs::file_size(path));
    const int fd = ::open(path.c_str(), O_RDONLY);
    size_t done = 0;
    while (done < bytes.size()) {
        // A read may return fewer bytes than asked, so it repeats from where the last one ended
        // until the buffer is full, the file ends or a call fails.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    return bytes;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes, bool sync)
{
    // O_TRUNC empties an existing copy, so every iteration writes the whole file afresh.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    // The fsync happens before close and inside the timed loop, so the wait for the disk counts in
    // the FsyncS row.
    if (sync)
        ::fsync(fd);
    ::close(fd);
    // True only when every byte went out.
    return done == bytes.size();
}

void Finish(benchmark::State& state)
{
    // Bytes processed are iterations times the source size, so every row reports the same file's
    // bytes per wall-clock second; file_MB uses decimal megabytes.
    state.SetBytesProcessed(int64_t(state.iterations() * FileSize()));
    state.counters["file_MB"] = FileSize() / 1e6;
}

} // namespace

static void BM_Project_Load(benchmark::State& state)
{
    // This first call writes the source file, keeping its creation out of the timed loop.
    if (SourceFile().empty())
        return state.SkipWithError("cannot write the project");
    CFaceProject project;
    for (auto _ : state)
        if (!project.Load(SourceFile()))
            return state.SkipWithError("load failed");
    Finish(state);
}

static void BM_Project_Save(benchmark::State& state)
{
    CFaceProject project;
    // Loading the source once gives Save the same content the source file has, and failure to
    // write or load skips the row.
    if (SourceFile().empty() || !project.Load(SourceFile()))
        return state.SkipWithError("cannot write the project");
    // A separate name keeps the source untouched while Save rewrites its own file.
    const std::string target = (Directory() / "saved.vtp").string();
    for (auto _ : state)
        if (!project.Save(target))
            return state.SkipWithError("save failed");
    Finish(state);
}

static void BM_PlainCopy_ReadWrite(benchmark::State& state)
{
    const std::string target = (Directory() / "copy.vtp").string();
    for (auto _ : state)
        if (!WriteAll(target, ReadAll(SourceFile()), false))
            return state.SkipWithError("copy failed");
    Finish(state);
}

static void BM_PlainCopy_ReadWriteFsync(benchmark::State& state)
{
    const std::string target = (Directory() / "copy.vtp").string();
    for (auto _ : state)
        if (!WriteAll(target, ReadAll(SourceFile()), true))
            return state.SkipWithError("copy failed");
    Finish(state);
}

static void BM_PlainCopy_CopyFile(benchmark::State& state)
{
    const std::string target = (Directory() / "copy.vtp").string();
    // The library picks the copy method; its result is not checked.
    for (auto _ : state)
        fs::copy_file(SourceFile(), target, fs::copy_options::overwrite_existing);
    Finish(state);
}

// Benchmarks run in this order, so each project row sits next to its plain-copy counterpart: load
// beside the copy without fsync, save beside the copy with it.
BENCHMARK(BM_Project_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy_ReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Project_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy_ReadWriteFsync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy_CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();
