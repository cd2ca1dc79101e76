// SPDX-License-Identifier: GPL-3.0-or-later
// The project document and its file: a byte-exact round trip with every
// record kind, older versions, damaged files, and saving that never destroys
// the previous file.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/CProgressSink.h"
#include "tests/project/ProjectTestFiles.h"

using namespace project_files;
namespace fs = std::filesystem;

namespace {

// Counts every match, overlapping ones included, because the search restarts one byte past the
// start of each match.
size_t Occurrences(const std::vector<uint8_t>& bytes, const std::string& text)
{
    size_t count = 0;
    auto it = bytes.begin();
    while ((it = std::search(it, bytes.end(), text.begin(), text.end())) != bytes.end()) {
        ++count;
        ++it;
    }
    return count;
}

// A progress sink that counts StepIt calls and keeps the last Show argument, so tests can check
// how many steps a save reports and that the bar ends hidden.
struct Recorder : CProgressSink {
    int steps = 0;
    bool visible = false;
    void StepIt() override { ++steps; }
    void Show(bool v) override { visible = v; }
};

// An empty vector passes its data pointer with size 0, which the damaged-file test relies on.
bool LoadBytes(CFaceProject& project, const std::vector<uint8_t>& bytes)
{
    return project.LoadFromMemory(bytes.data(), bytes.size());
}

} // namespace

TEST(FaceProject, NewProjectIsEmptyAndUnmodified)
{
    CFaceProject project;
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(project.GetTexture()->GetWidth(), 32);
    EXPECT_EQ(project.GetTexture()->GetBitsPerPixel(), 32);
    EXPECT_TRUE(project.GetFrontImage()->IsEmpty());
    EXPECT_FALSE(project.GetNoseHint()->IsSet());
    EXPECT_EQ(project.GetRightEarHint()->GetColor(), 0xff00ff00u);
    EXPECT_EQ(project.GetNoseHint()->GetColor(), 0xffff7f7fu);
    // Band tops and ReservedA start at -1 and the help line at 0, the same values that older files
    // without these items load as.
    EXPECT_EQ(project.GetFrontBandTop(), -1);
    EXPECT_EQ(project.GetReservedA(), -1);
    EXPECT_EQ(project.GetHelpLine(), 0);
    // On a fresh project New(1) returns 0 and leaves the project modified; a following New(0)
    // returns 1.
    EXPECT_EQ(project.New(1), 0);
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(project.New(0), 1);
}

TEST(FaceProject, SettersMarkModifiedOnlyOnChange)
{
    CFaceProject project;
    // Each setter is given the value it already holds, so no change is made and the flag stays
    // clear.
    project.SetFrontBand(-1, -1);
    project.SetHelpLine(0);
    project.SetCurveWidth(2);
    EXPECT_FALSE(project.IsModified());
    project.SetSideBand(-1, 7);
    EXPECT_TRUE(project.IsModified());
    // Clearing the nose hint sets only that hint's own change flag, and IsModified still reports
    // true.
    project.SetModified(0);
    project.GetNoseHint()->Clear();
    EXPECT_TRUE(project.IsModified()) << "a part's change flag counts";
}

TEST(FaceProject, RoundTripIsByteExact)
{
    CFaceProject project;
    FillProject(project);
    const std::string first = ScratchPath("roundtrip1.vtp");
    const std::string second = ScratchPath("roundtrip2.vtp");
    Recorder progress;
    // A successful save reports ten progress steps, hides the sink, records the path and clears
    // the modified flag.
    ASSERT_TRUE(project.Save(first, &progress)) << project.GetStatus();
    EXPECT_EQ(progress.steps, 10);
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(project.IsModified());
    EXPECT_EQ(project.GetPathName(), first);
    const std::vector<uint8_t> bytes = ReadBytes(first);
    // The first list and point carry their class names, the rest refer back.
    EXPECT_EQ(Occurrences(bytes, "CVArray"), 1u);
    EXPECT_EQ(Occurrences(bytes, "CVertex"), 1u);

    CFaceProject loaded;
    ASSERT_TRUE(loaded.Load(first)) << loaded.GetStatus();
    EXPECT_EQ(loaded.GetObject()->Name(), "Test head");
    EXPECT_EQ(loaded.GetObject()->ModelVertices().GetSize(), 4u);
    EXPECT_TRUE(loaded.GetObject()->IsCentred());
    EXPECT_EQ(loaded.GetSideImage()->GetBitsPerPixel(), 24);
    EXPECT_TRUE(loaded.GetAuxImage()->IsEmpty());
    EXPECT_EQ(loaded.GetEffectArray().FirstKeyframe(), 2);
    EXPECT_EQ(loaded.GetEffectArray().NextKeyframe(2), 9);
    EXPECT_EQ(loaded.GetLeftEarHint()->GetPointList()->GetSize(), 9u);
    // The ninth ear point's sideY must come back as 292, so floats in the point list survive the
    // file.
    EXPECT_EQ((*loaded.GetLeftEarHint()->GetPointList())[8].sideY, 292.0f);
    EXPECT_EQ(loaded.GetFrontHairHint()->GetRightSpan(1), CHairHint::Span(2, 6));
    EXPECT_EQ(loaded.GetSideBandBottom(), 180);
    EXPECT_EQ(loaded.GetHelpLine(), 33);
    EXPECT_EQ(loaded.GetCurveWidth(), 2);

    ASSERT_TRUE(loaded.Save(second));
    // Saving the loaded project must reproduce the first file byte for byte, so every item read is
    // written back unchanged.
    EXPECT_EQ(ReadBytes(second), bytes);
    fs::remove(first);
    fs::remove(second);
}

TEST(FaceProject, OlderVersionsAndOptionalItems)
{
    struct Case {
        const char* name;
        HandBuilt file;
        int bandTop, reservedA, hairRows, curveWidth, helpLine;
    };
    HandBuilt v110;
    v110.version = "1.10";
    // bandsAndHair false leaves the band and hair items out of the built file, and curveWidth
    // false leaves out the curve width.
    v110.bandsAndHair = v110.curveWidth = false;
    HandBuilt v120;
    v120.version = "1.20";
    v120.curveWidth = false;
    HandBuilt v12;  // "1.2" is newer than "1.10" as text
    v12.version = "1.2";
    v12.curveWidth = false;
    HandBuilt width3;
    width3.curveWidthValue = 3;
    HandBuilt upper;  // letter case does not matter in versions
    upper.version = "1.3A";
    const Case cases[] = {
        { "1.10", v110, -1, -1, 0, 0, 99 },
        { "1.20", v120, 11, 6, 3, 0, 7 },
        { "1.2", v12, 11, 6, 3, 0, 7 },
        { "width 3 ignored", width3, 11, 6, 3, 2, 7 },
        { "1.3A", upper, 11, 6, 3, 1, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFaceProject project;
        project.SetCurveWidth(2);
        project.SetHelpLine(99);
        project.GetFrontHairHint()->SetSpans({ { 1, 0 } }, { { 0, 1 } }, 4, 2, 0);
        // The status is printed on failure, which tells which stage rejected the built bytes.
        ASSERT_TRUE(LoadBytes(project, Build(c.file))) << project.GetStatus();
        EXPECT_EQ(project.GetFrontBandTop(), c.bandTop);
        EXPECT_EQ(project.GetReservedA(), c.reservedA);
        EXPECT_EQ(project.GetFrontHairHint()->GetRows(), c.hairRows);
        EXPECT_EQ(project.GetCurveWidth(), c.curveWidth);
        EXPECT_EQ(project.GetHelpLine(), c.helpLine);
    }
}

TEST(FaceProject, OldFileIsSavedInTheCurrentForm)
{
    // A "1.10" file with a form-1 front photo comes back as "1.30" with the
    // photo in form 2 and items 12 to 21 added.
    HandBuilt old;
    old.version = "1.10";
    old.form1Front = true;
    old.bandsAndHair = old.curveWidth = false;
    CFaceProject project;
    ASSERT_TRUE(LoadBytes(project, Build(old))) << project.GetStatus();
    const CKXDib& front = *project.GetFrontImage();
    ASSERT_EQ(front.GetWidth(), 2);
    EXPECT_EQ(front.GetHeight(), 1);
    EXPECT_EQ(front.GetBitsPerPixel(), 32);
    // The form-1 photo comes back as a 2×1 image of 32 bits per pixel, with the bytes the builder
    // put there.
    EXPECT_EQ(front.GetBits()[7], 0x80);

    std::vector<uint8_t> saved;
    ASSERT_TRUE(project.SaveToMemory(saved));
    CFaceProject again;
    ASSERT_TRUE(LoadBytes(again, saved));
    EXPECT_EQ(again.GetFrontImage()->GetBits()[0], 0x10);
    // The saved file must carry no "CMemObj" name and exactly one "1.30".
    EXPECT_EQ(Occurrences(saved, "CMemObj"), 0u);
    EXPECT_EQ(Occurrences(saved, "1.30"), 1u);
    // Read back as "1.30", so items 12 to 21 must all be there.
    EXPECT_EQ(again.GetFrontBandTop(), -1);
    EXPECT_EQ(again.GetReservedB(), -1);
    EXPECT_FALSE(again.GetSideHairHint()->IsSet());
}

TEST(FaceProject, DamagedFilesFailWithFormatError)
{
    const std::vector<uint8_t> valid = Build(HandBuilt {});
    {
        CFaceProject project;
        // The unchanged hand-built file loads, so each variant below fails only because of its
        // named damage.
        ASSERT_TRUE(LoadBytes(project, valid));
    }
    HandBuilt wrongCase;
    wrongCase.signature = "KX-Vulto";
    const std::vector<uint8_t> truncatedEnd(valid.begin(), valid.end() - 1);
    const std::vector<uint8_t> truncatedStrip(valid.begin(), valid.begin() + 300);
    const std::vector<uint8_t> nothing;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "wrong-case signature", Build(wrongCase) },
        { "last byte missing", truncatedEnd },
        { "cut in the strip", truncatedStrip },
        { "empty", nothing },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFaceProject project;
        // The project is marked modified before each failed load. The load must keep that flag and
        // leave the sink hidden.
        project.SetModified(1);
        Recorder progress;
        EXPECT_FALSE(project.LoadFromMemory(c.bytes.data(), c.bytes.size(), &progress));
        // Every kind of damage gives the same status, 17.
        EXPECT_EQ(project.GetStatus(), 17);
        EXPECT_FALSE(progress.visible);
        EXPECT_TRUE(project.IsModified()) << "a failed load leaves the flag";
    }
}

// An image record of a form other than 1 or 2 is an empty image and
// reading goes on after its form number; bytes that do not belong there
// still make the file fail.
TEST(FaceProject, OtherImageFormsAreEmptyImages)
{
    // Forms 0 and 3 and the largest 32-bit value each load as an empty auxiliary image. The curve
    // width of 1 read afterwards shows the following items were read at the right offset.
    for (const uint32_t form : { 0u, 3u, 0xFFFFFFFFu }) {
        SCOPED_TRACE(form);
        HandBuilt options;
        options.auxiliaryForm = form;
        CFaceProject project;
        ASSERT_TRUE(LoadBytes(project, Build(options))) << project.GetStatus();
        EXPECT_TRUE(project.GetAuxImage()->IsEmpty());
        EXPECT_EQ(project.GetCurveWidth(), 1) << "the items after it are read in step";

        options.auxiliaryHeader = true;
        CFaceProject refused;
        // With extra header bytes after the form number, the same file must fail with the same
        // status as other damage.
        EXPECT_FALSE(LoadBytes(refused, Build(options)));
        EXPECT_EQ(refused.GetStatus(), 17);
    }
}

TEST(FaceProject, LoadAndSaveReportMissingFileAndParts)
{
    CFaceProject project;
    EXPECT_FALSE(project.Load(ScratchPath("does-not-exist.vtp")));
    // A missing file gives status 15. After Clear the project has no object, and both Save and a
    // load of a valid file then give status 3.
    EXPECT_EQ(project.GetStatus(), 15);
    project.Clear();
    EXPECT_EQ(project.GetObject(), nullptr);
    EXPECT_FALSE(project.Save(ScratchPath("never.vtp")));
    EXPECT_EQ(project.GetStatus(), 3);
    // A refused save must not leave even an empty file behind.
    EXPECT_FALSE(fs::exists(ScratchPath("never.vtp")));
    const std::vector<uint8_t> valid = Build(HandBuilt {});
    EXPECT_FALSE(LoadBytes(project, valid));
    EXPECT_EQ(project.GetStatus(), 3);
}

TEST(FaceProject, SaveIntoReadOnlyDirectoryIsRefused)
{
    const fs::path directory = ScratchPath("readonly");
    fs::create_directories(directory);
    ::chmod(directory.c_str(), 0555);
    std::string target = (directory / "head.vtp").string();
    // access reports write permission even on a mode-0555 folder when the program runs as the
    // superuser. In that case the target moves to a path where file creation fails anyway.
    if (::access(directory.c_str(), W_OK) == 0)
        target = "/proc/self/head.vtp";  // the superuser writes anywhere else
    CFaceProject project;
    project.SetModified(1);
    EXPECT_FALSE(project.Save(target));
    // A refused save gives status 19, creates no file, keeps the modified flag and leaves the path
    // name empty.
    EXPECT_EQ(project.GetStatus(), 19);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(project.IsModified());
    EXPECT_TRUE(project.GetPathName().empty());
    ::chmod(directory.c_str(), 0755);
    fs::remove_all(directory);
}

TEST(FaceProject, FailedWriteLeavesThePreviousFileIntact)
{
    const fs::path directory = ScratchPath("failedwrite");
    fs::create_directories(directory);
    const std::string target = (directory / "head.vtp").string();
    const std::vector<uint8_t> previous = Build(HandBuilt {});
    WriteBytes(target, previous);

    // A project too big for the file-size limit: the write fails part-way.
    CFaceProject project;
    FillProject(project);
    // A 256×256 image of 32 bits per pixel holds 256 KiB of pixels, far over the 64 KiB limit set
    // below, so the write must fail part-way.
    project.GetFrontImage()->Create(256, 256, 32);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, writing past the limit makes the write call fail instead of killing
    // the test process. The limit and the handler are both restored right after Save.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = project.Save(target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(project.GetStatus(), 12);
    EXPECT_TRUE(project.IsModified()) << "the project is still unsaved";
    // The previous content is unchanged, so the failed save did not truncate or partly overwrite
    // the target.
    EXPECT_EQ(ReadBytes(target), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    // Without the limit the same save replaces the file and keeps its mode.
    ::chmod(target.c_str(), 0640);
    // The same save now succeeds, and the 256-wide image loads back.
    ASSERT_TRUE(project.Save(target)) << project.GetStatus();
    CFaceProject loaded;
    ASSERT_TRUE(loaded.Load(target));
    EXPECT_EQ(loaded.GetFrontImage()->GetWidth(), 256);
    // The mode 0640 set before the save is kept: owner read and write, group read.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::remove_all(directory);
}
