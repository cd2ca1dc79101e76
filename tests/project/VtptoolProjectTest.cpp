// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool info and resave on project files, run as the shell runs them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "face/CHeadBuild.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"
#include "tests/project/ProjectTestFiles.h"

using namespace project_files;

namespace {

struct ToolRun {
    int status;
    std::string out;
};

ToolRun Vtptool(const std::string& arguments)
{
    // The tool's path is wrapped in single quotes so the shell keeps it as one word, and standard
    // error is thrown away so `out` holds only what the tool prints on standard output, which the
    // tests compare exactly.
    const std::string command = "'" + std::string(VT_BINARY_DIR) + "/tools/vtptool' " + arguments + " 2>/dev/null";
    ToolRun run { -1, "" };
    // When the shell cannot be started, `popen` returns null and the run is reported as status -1
    // with empty output, which matches none of the statuses the tests expect.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buf[4096];
    size_t n;
    // Reads until `fread` returns 0 at end of stream, appending up to 4096 bytes at a time, so
    // output of any length is collected before the child is reaped.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        run.out.append(buf, n);
    // `pclose` waits for the child and returns its wait status; a tool that did not exit normally,
    // for example one killed by a signal, gives -1 so it can never pass as 0.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

// A project filled by `FillProject` is saved and `info` must print exactly one JSON line whose
// figures follow from it: keyframes [2,9], the empty auxiliary image as [0,0,0] and curve width 2.
TEST(VtptoolProject, InfoDescribesTheFile)
{
    CFaceProject project;
    FillProject(project);
    const std::string path = ScratchPath("info.vtp");
    ASSERT_TRUE(project.Save(path));
    const ToolRun run = Vtptool("info '" + path + "'");
    EXPECT_EQ(run.status, 0);
    // The comparison is exact and includes the trailing newline, so any new field, reordering or
    // change of spacing fails here.
    EXPECT_EQ(run.out,
              "{\"signature\": \"KX-VULTO\", \"version\": \"1.30\", \"object\": {\"name\": \"Test head\", "
              "\"vertices\": 4, \"triangles\": 2, \"centred\": 1, \"morph_deltas\": 4}, \"images\": {\"front\": "
              "[4,3,32], \"side\": [3,2,24], \"aux\": [0,0,0], \"texture\": [2,2,32]}, \"keyframes\": [2,9], "
              "\"hints\": {\"nose\": {\"set\": 1, \"points\": 5}, \"right_ear\": {\"set\": 1, \"points\": 9}, "
              "\"left_ear\": {\"set\": 1, \"points\": 9}, \"front_hair\": {\"rows\": 2, \"width\": 40}, "
              "\"side_hair\": {\"rows\": 1, \"width\": 30}}, \"bands\": {\"front_top\": 10, \"front_bottom\": 200, "
              "\"side_top\": 20, \"side_bottom\": 180}, \"reserved\": [-1, -1], \"help_line\": 33, "
              "\"curve_width\": 2}\n");

    // A hand-built file whose version holds a double quote checks that `info` escapes it as a
    // backslash and a quote inside the JSON string.
    HandBuilt quoted;
    quoted.version = "1.2\"0";
    WriteBytes(path, Build(quoted));
    // `find` is used rather than a full comparison, since only the escaped version is of interest
    // in the hand-built file.
    EXPECT_NE(Vtptool("info '" + path + "'").out.find("\"version\": \"1.2\\\"0\""), std::string::npos);
    std::filesystem::remove(path);
}

TEST(VtptoolProject, ExitCodesAreTheProjectStatus)
{
    // A signature differing only in letter case is expected to be refused with 17 by both `info`
    // and `resave`; a path that does not exist gives 15, and `info` without a path gives 64.
    const std::string bad = ScratchPath("bad.vtp");
    HandBuilt wrong;
    wrong.signature = "kx-vulto";
    WriteBytes(bad, Build(wrong));
    EXPECT_EQ(Vtptool("info '" + bad + "'").status, 17);
    EXPECT_EQ(Vtptool("info '" + ScratchPath("missing.vtp") + "'").status, 15);
    EXPECT_EQ(Vtptool("info").status, 64);
    EXPECT_EQ(Vtptool("resave '" + bad + "' '" + ScratchPath("out.vtp") + "'").status, 17);
    std::filesystem::remove(bad);
}

// Wrong arguments give one exit status, 64, whatever the subcommand.
TEST(VtptoolProject, WrongArgumentsExitWith64Everywhere)
{
    // Every entry either lacks an operand or carries an unknown or rejected option (a 0x0 size,
    // texture sizes 300 or 3, zero steps); the empty string runs the tool with no subcommand at
    // all. The named files do not exist, so each must be refused on its arguments alone.
    const char* const cases[] = {
        "",
        "no-such-command",
        "info",
        "resave one.vtp",
        "render",
        "render in.vtp out.png --size 0x0",
        "render in.vtp out.png --frobnicate",
        "render in.vtp out.png --texture-size 300",
        "render in.vtp out.png --texture skin.png --texture-size 512",
        "render in.glb out.png --texture-size 1024",
        "import-glb in.glb",
        "import-glb in.glb tex.png out.vtp --texture-size 3",
        "view",
        "view in.vtp --steps 0",
        "build-head front.png",
        "fit-report in.vtp --against front.png",
        "fit-report in.vtp --against",
        "fit-report --against front.png side.png",
        "fit-report --outline-distance",
        "build",
        "keyframe",
        "export-video",
        "export-vrml",
        "export-gltf",
        "export-obj",
        "convert in.png",
        "mail",
        "unpack",
        "scan --dpi",
        "skin-demo",
    };
    for (const char* arguments : cases) {
        // Names the argument string in the failure message, so the failing case can be told apart
        // among the thirty.
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Vtptool(arguments).status, 64);
    }
}

// The texture painted again from the sample's photos at 1024 pixels, not
// the stored 256 one.
TEST(VtptoolProject, RenderPaintsTheTextureAtTheSizeAsked)
{
    const std::string sample = std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
    const std::string stored = ScratchPath("render-256.png"), painted = ScratchPath("render-1024.png");
    // Both runs share size, device and project and differ only in `--texture-size`, so the first
    // output uses the texture stored in the sample.
    const std::string render = "render '" + sample + "' --size 400x400 --device software ";
    ASSERT_EQ(Vtptool(render + "'" + stored + "'").status, 0);
    ASSERT_EQ(Vtptool(render + "'" + painted + "' --texture-size 1024").status, 0);
    // Reads a whole file as bytes; a file that was never written reads as an empty string.
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Only inequality is checked: identical images would mean the texture size was ignored.
    EXPECT_NE(bytes(stored), bytes(painted));
    std::filesystem::remove(stored);
    std::filesystem::remove(painted);
}

// build-head reads its photos through the image loader, so an animation is
// refused as it is in the program (a plain image reader would take its
// first frame).
TEST(VtptoolProject, BuildHeadRefusesAnAnimationAsPhoto)
{
    const std::string images = std::string(VT_TEST_DATA_DIR) + "/images/";
    const std::string out = ScratchPath("from_animation.vtp");
    // Removes any file left from an earlier run, so the check below sees only what this run wrote.
    std::filesystem::remove(out);
    // An animated GIF as the front photo must give status 17 and write no project.
    EXPECT_EQ(Vtptool("build-head '" + images + "gif_animated_4frames.gif' '" + images + "gif_single.gif' '" + out + "'")
                  .status,
              17);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A file written by the current writer must come back byte for byte the same after `resave`.
TEST(VtptoolProject, ResaveReproducesACurrentFile)
{
    CFaceProject project;
    FillProject(project);
    const std::string in = ScratchPath("resave-in.vtp");
    const std::string out = ScratchPath("resave-out.vtp");
    ASSERT_TRUE(project.Save(in));
    EXPECT_EQ(Vtptool("resave '" + in + "' '" + out + "'").status, 0);
    EXPECT_EQ(ReadBytes(out), ReadBytes(in));
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}

// fit-report --against holds a built head against other photos of the same
// size: the build's own photos give the plain report, other photos their
// own figures, and photos it cannot use a clear refusal.
// A project whose photos are cut to bands (as the hints dialog sets them) is
// measured against the photos as its build saw them: the bands' rows, not
// the whole photos (the head's rows count from the band's bottom up).
TEST(VtptoolProject, FitReportMeasuresWithinThePhotosBands)
{
    const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
    const std::string whole = ScratchPath("whole.vtp"), banded = ScratchPath("banded.vtp");
    // Builds a head from the whole photos with the test hints, quietly; it provides the photos and
    // hints for the banded rebuild below.
    ASSERT_EQ(Vtptool("build-head '" + head + "lps_front.png' '" + head + "lps_profile_left.png' '" + whole
                  + "' --hints '" + head + "lps_hints.txt' -q")
                  .status,
              0);
    CFaceProject project;
    project.New(0);
    ASSERT_TRUE(project.Load(whole));
    // Below the neck, above the photos' bottom rows.
    project.SetFrontBand(10, 400);
    project.SetSideBand(10, 400);
    // The head is rebuilt in-process from the loaded photos and hints, since this test needs a
    // build limited to the bands.
    CHeadBuild::Input input;
    input.front = project.GetFrontImage();
    input.side = project.GetSideImage();
    input.frontTop = input.sideTop = 10;
    input.frontBottom = input.sideBottom = 400;
    input.nose = project.GetNoseHint();
    input.leftEar = project.GetLeftEarHint();
    input.rightEar = project.GetRightEarHint();
    input.adjustIllumination = false;
    // `Run` writes into the project's own texture and object, so saving the project afterwards
    // stores the banded head.
    ASSERT_EQ(CHeadBuild().Run(input, *project.GetTexture(), *project.GetObject(), nullptr), CHeadBuild::kOk);
    // The head is centred before saving, as the tool's own build leaves it.
    project.GetObject()->Center();
    ASSERT_TRUE(project.Save(banded));

    const ToolRun run = Vtptool("fit-report '" + banded + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    // As good as the whole photos' build: both views overlap their photos.
    for (const char* view : { "\"front\": {\"iou\": 0.99", "\"side\": {\"iou\": 0.99" })
        EXPECT_NE(run.out.find(view), std::string::npos) << run.out;
    std::filesystem::remove(whole);
    std::filesystem::remove(banded);
}

TEST(VtptoolProject, FitReportMeasuresAgainstOtherPhotos)
{
    const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
    const std::string front = head + "lps_front.png", side = head + "lps_profile_left.png";
    const std::string out = ScratchPath("fit.vtp");
    ASSERT_EQ(Vtptool("build-head '" + front + "' '" + side + "' '" + out + "' --hints '" + head + "lps_hints.txt' -q")
                  .status,
              0);
    const ToolRun own = Vtptool("fit-report '" + out + "'");
    ASSERT_EQ(own.status, 0);
    // `rfind` at position 0 returns 0 only when the output begins with the front view's IoU.
    EXPECT_EQ(own.out.rfind("{\"front\": {\"iou\": ", 0), 0u) << own.out;
    // Giving the build's own photos through `--against` must produce output identical to the plain
    // report.
    EXPECT_EQ(Vtptool("fit-report '" + out + "' --against '" + front + "' '" + side + "'").out, own.out);
    // The photos swapped: the head no longer fits them.
    const ToolRun swapped = Vtptool("fit-report --against '" + side + "' '" + front + "' '" + out + "'");
    EXPECT_EQ(swapped.status, 0);
    EXPECT_NE(swapped.out, own.out);
    // Every printed IoU starts with `0.` and none with `0.9`, so each view's overlap with the
    // swapped photos is below 0.9.
    EXPECT_NE(swapped.out.find("\"iou\": 0."), std::string::npos) << swapped.out;
    EXPECT_EQ(swapped.out.find("\"iou\": 0.9"), std::string::npos) << swapped.out;
    // The nearest-point outline figures only when asked for.
    EXPECT_EQ(own.out.find("outline_max_px"), std::string::npos);
    const ToolRun outline = Vtptool("fit-report '" + out + "' --outline-distance");
    EXPECT_EQ(outline.status, 0);
    EXPECT_NE(outline.out.find("\"outline_max_px\": "), std::string::npos) << outline.out;

    // A status of 0 in this table means "any failure": the animated GIF only has to be refused
    // with some nonzero status. Every refusal must print nothing on standard output.
    const struct {
        const char* name;
        std::string front, side;
        int status;
    } refusals[] = {
        { "another size", std::string(VT_TEST_DATA_DIR) + "/photos/hopper.png", side, 3 },
        { "no such file", front, ScratchPath("missing.png"), 15 },
        { "an animation", std::string(VT_TEST_DATA_DIR) + "/images/gif_animated_4frames.gif", side, 0 },
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const ToolRun run = Vtptool("fit-report '" + out + "' --against '" + r.front + "' '" + r.side + "'");
        if (r.status)
            EXPECT_EQ(run.status, r.status);
        else
            EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
    }
    std::filesystem::remove(out);
}

TEST(VtptoolProject, HintsWrittenOutBuildTheSameHead)
{
    const std::string head = std::string(VT_TEST_DATA_DIR) + "/head/";
    const std::string photos = "'" + head + "lps_front.png' '" + head + "lps_profile_left.png' ";
    const std::string automatic = ScratchPath("auto-hints.vtp"), hints = ScratchPath("auto-hints.txt"),
                      again = ScratchPath("auto-hints-again.vtp");
    // Builds with automatic hints, writes those hints to a text file, then builds again from that
    // file; the two heads must match exactly.
    ASSERT_EQ(Vtptool("build-head " + photos + "'" + automatic + "' -q").status, 0);
    ASSERT_EQ(Vtptool("hints '" + automatic + "' '" + hints + "'").status, 0);
    ASSERT_EQ(Vtptool("build-head " + photos + "'" + again + "' --hints '" + hints + "' -q").status, 0);
    // The same head: mesh, texture and hints alike.
    CFaceProject first, second;
    ASSERT_TRUE(first.Load(automatic));
    ASSERT_TRUE(second.Load(again));
    const auto& a = first.GetObject()->ModelVertices();
    const auto& b = second.GetObject()->ModelVertices();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    ASSERT_GT(a.GetSize(), 0u);
    for (size_t i = 0; i < a.GetSize(); ++i) {
        // Exact float equality, not a tolerance: the hints read back must drive the build to the
        // same numbers.
        ASSERT_EQ(a[i].position.x, b[i].position.x) << i;
        ASSERT_EQ(a[i].position.y, b[i].position.y) << i;
        ASSERT_EQ(a[i].position.z, b[i].position.z) << i;
    }
    const CKXDib& ta = *first.GetTexture();
    const CKXDib& tb = *second.GetTexture();
    ASSERT_EQ(ta.GetHeight(), tb.GetHeight());
    for (int y = 0; y < ta.GetHeight(); ++y)
        ASSERT_EQ(0, std::memcmp(ta.GetRow(y), tb.GetRow(y), size_t(ta.GetStride()))) << y;
    // Writing the second project's hints gives the same file but for its name.
    const std::string hintsAgain = ScratchPath("auto-hints-again.txt");
    ASSERT_EQ(Vtptool("hints '" + again + "' '" + hintsAgain + "'").status, 0);
    // Drops lines starting with `#`, so any difference confined to comment lines is ignored; empty
    // lines are kept.
    auto body = [](const std::string& path) {
        std::ifstream in(path);
        std::string line, text;
        while (std::getline(in, line))
            if (line.empty() || line[0] != '#')
                text += line + "\n";
        return text;
    };
    EXPECT_EQ(body(hints), body(hintsAgain));
    EXPECT_NE(body(hints).find("nose "), std::string::npos);
    EXPECT_NE(body(hints).find("ear2 "), std::string::npos);

    // Wrong use and a project without hints.
    EXPECT_EQ(Vtptool("hints '" + automatic + "'").status, 64);
    const std::string bare = ScratchPath("no-hints.vtp");
    CFaceProject empty;
    // A freshly created project carries no hints, so `hints` must return 1 and leave no output
    // file behind.
    empty.New(0);
    ASSERT_TRUE(empty.Save(bare));
    EXPECT_EQ(Vtptool("hints '" + bare + "' '" + ScratchPath("none.txt") + "'").status, 1);
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("none.txt")));
    for (const std::string& path : { automatic, hints, again, hintsAgain, bare })
        std::filesystem::remove(path);
}

// keyframe stores a pose and leaves the project's own head as it was read,
// also when it stores into the file it read (the README's recipe): a second
// keyframe with an effect must not become the head a plain render shows.
TEST(VtptoolProject, KeyframeStoresAPoseAndKeepsTheHead)
{
    const std::string sample = std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
    const std::string path = ScratchPath("keyframe-kept.vtp");
    std::filesystem::copy_file(sample, path, std::filesystem::copy_options::overwrite_existing);
    // The first call stores a plain turn in slot 8 and the second a pear effect in slot 7, both
    // written into the file they read.
    ASSERT_EQ(Vtptool("keyframe '" + path + "' '" + path + "' 8 --rotate 0 -30").status, 0);
    ASSERT_EQ(Vtptool("keyframe '" + path + "' '" + path + "' 7 --effect pear --amount 80 --rotate 0 40").status, 0);

    CFaceProject before, after;
    before.New(0);
    after.New(0);
    ASSERT_TRUE(before.Load(sample));
    ASSERT_TRUE(after.Load(path));
    const auto& kept = after.GetObject()->ModelVertices();
    const auto& read = before.GetObject()->ModelVertices();
    ASSERT_EQ(kept.GetSize(), read.GetSize());
    size_t moved = 0;
    for (size_t v = 0; v < kept.GetSize(); ++v)
        moved += std::memcmp(&kept[v].position, &read[v].position, sizeof kept[v].position) != 0;
    EXPECT_EQ(moved, 0u) << "the project's head changed";
    EXPECT_EQ(after.GetObject()->EffectAmount(), before.GetObject()->EffectAmount());

    // The poses are stored: the pear's vertices are not the head's, the
    // plain turn's are.
    const C3DEffectArray& strip = after.GetEffectArray();
    ASSERT_TRUE(strip.IsFilled(7) && strip.IsFilled(8));
    const CAlignedArray<Vektor_3>& pear = *strip.GetVertexSet(7);
    const CAlignedArray<Vektor_3>& turned = *strip.GetVertexSet(8);
    ASSERT_EQ(pear.GetSize(), read.GetSize());
    ASSERT_EQ(turned.GetSize(), read.GetSize());
    size_t shaped = 0, plain = 0;
    for (size_t v = 0; v < read.GetSize(); ++v) {
        shaped += std::memcmp(&pear[v], &read[v].position, sizeof pear[v]) != 0;
        plain += std::memcmp(&turned[v], &read[v].position, sizeof turned[v]) != 0;
    }
    EXPECT_GT(shaped, read.GetSize() / 4) << "keyframe 7 holds no pear";
    EXPECT_EQ(plain, 0u);
    std::filesystem::remove(path);
}
