// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of vtptool (project save, the exports, each image format,
// the video, the thumbnail and the print) goes through one route: a failure half-way leaves the earlier
// file byte for byte and no temporary; a read-only target is refused; files
// written together change together; a killed export leaves nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/files/ToolRun.h"
#include "tests/MissingTool.h"
#include "tests/WaitFor.h"

using namespace files_test;
namespace fs = std::filesystem;

namespace {

struct WriterCase {
    const char* name;
    std::vector<std::string> outputs; // file names; the first is the target named
    std::vector<std::string> (*arguments)(const std::string& target);
    int readOnlyStatus; // the exit status when the target is read-only
};

std::string s_project; // a head with two keyframes
std::string s_photo;

std::vector<std::string> Convert(const std::string& target)
{
    return { "convert", s_photo, target };
}

const std::vector<WriterCase>& Writers()
{
    static const std::vector<WriterCase> cases = {
        { "project save", { "out.vtp" }, [](const std::string& t) -> std::vector<std::string> { return { "resave", s_project, t }; }, 19 },
        { "VRML", { "out.wrl" }, [](const std::string& t) -> std::vector<std::string> { return { "export-vrml", s_project, t }; }, 19 },
        { "glTF", { "out.glb" }, [](const std::string& t) -> std::vector<std::string> { return { "export-gltf", s_project, t }; }, 19 },
        // The earlier companions are replaced on purpose here (--force).
        { "OBJ", { "out.obj", "out.mtl", "out.png" },
          [](const std::string& t) -> std::vector<std::string> { return { "export-obj", s_project, t, "--force" }; }, 19 },
        { "BMP", { "out.bmp" }, Convert, 19 },
        { "PNG", { "out.png" }, Convert, 19 },
        { "JPEG", { "out.jpg" }, Convert, 19 },
        { "TIFF", { "out.tif" }, Convert, 19 },
        { "TGA", { "out.tga" }, Convert, 19 },
        { "GIF", { "out.gif" }, Convert, 19 },
        { "video", { "out.avi" },
          [](const std::string& t) -> std::vector<std::string> {
              return { "export-video", s_project, t, "--size", "320x240", "--steps", "6", "--software" };
          },
          19 },
        { "thumbnail", { "out.png" },
          [](const std::string& t) -> std::vector<std::string> { return { "thumbnail", s_project, t, "1024" }; }, 19 },
        { "print", { "out.pdf" }, [](const std::string& t) -> std::vector<std::string> { return { "print", s_project, t }; }, 19 },
        { "glTF JSON", { "out.gltf", "out.bin", "out.png" },
          [](const std::string& t) -> std::vector<std::string> { return { "export-gltf", s_project, t, "--force" }; }, 19 },
        { "GIF video", { "out.gif" },
          [](const std::string& t) -> std::vector<std::string> {
              return { "export-video", s_project, t, "--size", "160x120", "--steps", "4", "--software" };
          },
          19 },
    };
    return cases;
}

// Every output of a case holds "previous NAME"; the target has mode 0640.
void PutPrevious(const std::string& folder, const WriterCase& c)
{
    for (const std::string& name : c.outputs)
        WriteAll(folder + "/" + name, "previous " + name);
    ::chmod((folder + "/" + c.outputs[0]).c_str(), 0640);
}

void ExpectPrevious(const std::string& folder, const WriterCase& c)
{
    for (const std::string& name : c.outputs)
        EXPECT_EQ(ReadAll(folder + "/" + name), "previous " + name) << name << " changed";
    std::vector<std::string> expected = c.outputs;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(folder), expected) << "a temporary file stayed behind";
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class WriteRoute : public ::testing::Test {
protected:
    // A head with two keyframes, made from the build's sample project.
    static void SetUpTestSuite()
    {
        // One per test process: ctest runs the tests side by side.
        const std::string folder = FreshFolder("source_" + std::to_string(::getpid()));
        s_project = folder + "/head.vtp";
        s_photo = std::string(VT_TEST_DATA_DIR) + "/head/lps_front.png";
        const std::string sample = std::string(VT_BINARY_DIR) + "/samples/sample.vtp";
        ASSERT_TRUE(fs::exists(sample)) << "the build makes samples/sample.vtp";
        ASSERT_EQ(RunTool({ "keyframe", sample, s_project, "1" }).status, 0);
        ASSERT_EQ(RunTool({ "keyframe", s_project, s_project, "2", "--rotate", "0", "40" }).status, 0);
    }

    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(fs::path(s_project).parent_path(), ec);
    }
};

} // namespace

// A file size limit makes the largest file of each write fail half-way.
TEST_F(WriteRoute, FailureHalfWayKeepsThePreviousFiles)
{
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        const std::string folder = FreshFolder(std::string("limit_") + c.outputs[0]);
        const std::string target = folder + "/" + c.outputs[0];
        // A first write succeeds and gives a new file the umask's mode.
        ToolRun run = RunTool(c.arguments(target));
        ASSERT_EQ(run.status, 0) << run.err;
        long long largest = 0;
        for (const std::string& name : c.outputs)
            largest = std::max<long long>(largest, (long long)fs::file_size(folder + "/" + name));
        EXPECT_EQ(ModeOf(target), NewFileMode());

        PutPrevious(folder, c);
        run = RunTool(c.arguments(target), 60, largest / 2);
        EXPECT_NE(run.status, 0);
        EXPECT_LT(run.status, 126);
        EXPECT_NE(run.err.find("failed"), std::string::npos) << run.err;
        ExpectPrevious(folder, c);

        // A write that succeeds keeps the replaced file's mode.
        run = RunTool(c.arguments(target));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ModeOf(target), mode_t(0640));
        EXPECT_EQ(Listing(folder).size(), c.outputs.size());
    }
}

// A disk that fills up: the write fails (up front or half-way), nothing
// earlier is lost.
TEST_F(WriteRoute, FullDiskKeepsThePreviousFiles)
{
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        const std::string probe = FreshFolder(std::string("probe_") + c.outputs[0]);
        ASSERT_EQ(RunTool(c.arguments(probe + "/" + c.outputs[0])).status, 0);
        long long total = 0, largest = 0;
        for (const std::string& name : c.outputs) {
            total += (long long)fs::file_size(probe + "/" + name);
            largest = std::max<long long>(largest, (long long)fs::file_size(probe + "/" + name));
        }
        // Room for the previous files and half of the new ones.
        SmallDisk disk(std::string("disk_") + c.outputs[0], total / 2 + 4096 * (long long)(c.outputs.size() + 1));
        // Mounting a small tmpfs needs root (CI has it); elsewhere a file
        // size limit of half the largest new file stands in for the disk.
        if (!disk.Mounted() && vttest::InCi())
            FAIL() << "could not mount a small tmpfs as root";
        PutPrevious(disk.Folder(), c);
        const ToolRun run = RunTool(c.arguments(disk.Folder() + "/" + c.outputs[0]), 60, disk.Mounted() ? 0 : largest / 2);
        EXPECT_NE(run.status, 0);
        EXPECT_LT(run.status, 126);
        EXPECT_NE(run.err.find("out."), std::string::npos) << "the message names the file: " << run.err;
        ExpectPrevious(disk.Folder(), c);
    }
}

TEST_F(WriteRoute, ReadOnlyTargetIsRefused)
{
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        const std::string folder = FreshFolder(std::string("readonly_") + c.outputs[0]);
        PutPrevious(folder, c);
        ::chmod((folder + "/" + c.outputs[0]).c_str(), 0444);
        const ToolRun run = RunTool(c.arguments(folder + "/" + c.outputs[0]));
        EXPECT_EQ(run.status, c.readOnlyStatus) << run.err;
        EXPECT_NE(run.err.find(c.outputs[0] + ": the file is read-only"), std::string::npos) << run.err;
        ExpectPrevious(folder, c);
    }
}

// The OBJ's texture companion cannot be replaced: the OBJ and MTL stay as
// they were too, so the set never mismatches.
TEST_F(WriteRoute, CompanionSetChangesTogether)
{
    const WriterCase& obj = Writers()[3];
    const std::string folder = FreshFolder("companions");
    PutPrevious(folder, obj);
    ::chmod((folder + "/out.png").c_str(), 0444);
    const ToolRun run = RunTool(obj.arguments(folder + "/out.obj"));
    EXPECT_EQ(run.status, 19) << run.err;
    EXPECT_NE(run.err.find("out.png: the file is read-only"), std::string::npos) << run.err;
    ExpectPrevious(folder, obj);
}

TEST_F(WriteRoute, MissingFolderHasItsOwnMessage)
{
    const std::string folder = FreshFolder("nofolder") + "/not/there";
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.arguments(folder + "/" + c.outputs[0]));
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
    }
}

// Temporaries named after a process that has ended are removed by the next
// write into their folder; a live process's stay.
TEST_F(WriteRoute, StaleTemporariesOfDeadProcessesAreRemoved)
{
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string folder = FreshFolder("stale");
    const std::string stale = ".out.vtp." + std::to_string(dead) + "-0.part";
    const std::string live = ".out.vtp." + std::to_string(::getpid()) + "-7.part";
    WriteAll(folder + "/" + stale, "left by a killed save");
    WriteAll(folder + "/" + live, "being written");
    WriteAll(folder + "/.notes.1-2.txt", "the user's");
    ASSERT_EQ(RunTool({ "resave", s_project, folder + "/out.vtp" }).status, 0);
    EXPECT_EQ(Listing(folder), (std::vector<std::string> { ".notes.1-2.txt", live, "out.vtp" }));
}

// A video export stopped by a signal leaves nothing: TERM and HUP cancel it
// as Ctrl-C does (ending with the status the signal itself would give, 128
// + the signal), and even KILL leaves no file.
TEST_F(WriteRoute, SignalDuringVideoExportLeavesNothing)
{
    const struct {
        int signal;
        int status;
    } cases[] = { { SIGTERM, 128 + SIGTERM }, { SIGHUP, 128 + SIGHUP }, { SIGINT, 128 + SIGINT }, { SIGKILL, 128 + SIGKILL } };
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        const std::string folder = FreshFolder("signal");
        WriteAll(folder + "/out.avi", "previous out.avi");
        const pid_t child = Start({ "export-video", s_project, folder + "/out.avi", "--size", "640x480", "--steps",
                                    "200", "--software" },
                                  folder + "/../signal_err.txt");
        // Well into the frames: the file the export writes in the folder
        // (unnamed until it is complete, so found among the process's open
        // files) has frames in it.
        const bool writing = vttest::WaitFor([&folder, child] {
            std::error_code ec;
            const std::string fds = "/proc/" + std::to_string(child) + "/fd";
            for (const auto& fd : fs::directory_iterator(fds, ec)) {
                const std::string target = fs::read_symlink(fd.path(), ec).string();
                if (!ec && target.rfind(folder + "/", 0) == 0 && fs::file_size(fd.path(), ec) > 64 * 1024 && !ec)
                    return true;
            }
            return false;
        }, 60000);
        EXPECT_TRUE(writing) << "no frames written within a minute: " << ReadAll(folder + "/../signal_err.txt");
        ::kill(child, c.signal);
        bool hung = false;
        EXPECT_EQ(Wait(child, 30, &hung), c.status) << ReadAll(folder + "/../signal_err.txt");
        EXPECT_FALSE(hung);
        EXPECT_EQ(Listing(folder), std::vector<std::string> { "out.avi" });
        EXPECT_EQ(ReadAll(folder + "/out.avi"), "previous out.avi");
    }
}

// Two exports of different heads to the same names at once: the companion
// sets are put in place under a lock, so every round leaves one whole set,
// never the OBJ of one beside the texture of the other.
TEST_F(WriteRoute, ConcurrentCompanionSetsLeaveOneWholeSet)
{
    const std::vector<std::string> names = { "out.obj", "out.mtl", "out.png" };
    const std::vector<std::string> options[2] = { { "--force" },
                                                  { "--force", "--effect", "pear", "--texture-size", "512" } };
    auto words = [&](int which, const std::string& folder) {
        std::vector<std::string> w = { "export-obj", s_project, folder + "/out.obj" };
        w.insert(w.end(), options[which].begin(), options[which].end());
        return w;
    };
    std::vector<std::string> sets[2];
    for (int which = 0; which < 2; ++which) {
        const std::string folder = FreshFolder("alone" + std::to_string(which));
        ASSERT_EQ(RunTool(words(which, folder)).status, 0);
        for (const std::string& name : names)
            sets[which].push_back(ReadAll(folder + "/" + name));
    }
    ASSERT_NE(sets[0][0], sets[1][0]);
    ASSERT_NE(sets[0][2], sets[1][2]);
    const std::string folder = FreshFolder("together");
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t a = Start(words(0, folder), folder + "/../a_err.txt");
        const pid_t b = Start(words(1, folder), folder + "/../b_err.txt");
        EXPECT_EQ(Wait(a, 60), 0);
        EXPECT_EQ(Wait(b, 60), 0);
        std::vector<std::string> left;
        for (const std::string& name : names)
            left.push_back(ReadAll(folder + "/" + name));
        EXPECT_TRUE(left == sets[0] || left == sets[1]) << "a mixed set";
    }
}
