// SPDX-License-Identifier: GPL-3.0-or-later
// Every input vtptool reads (projects, images, hints, meshes, message
// bodies and attachments, packed blocks) and the program's sound files go
// through one route: a FIFO, a folder, a device or a file larger than its
// kind may be is refused at once, with a message saying what failed, on
// which file and why.

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CInputFile.h"
#include "media/CWaveImage.h"
#include "tests/files/ToolRun.h"

using namespace files_test;
namespace fs = std::filesystem;

namespace {

struct ReaderCase {
    const char* name;
    size_t limit; // the kind's size limit
    std::vector<std::string> (*arguments)(const std::string& input, const std::string& folder);
};

std::string Data(const std::string& name)
{
    return std::string(VT_TEST_DATA_DIR) + "/head/" + name;
}

std::vector<std::string> Mail(const std::string& body, const std::string& attachment)
{
    std::vector<std::string> words { "mail", "--server", "127.0.0.1:1", "--from", "a@example.org", "--to",
                                     "b@example.org", "--body-file", body };
    if (!attachment.empty()) {
        words.push_back("--attach");
        words.push_back(attachment);
    }
    return words;
}

const std::vector<ReaderCase>& Readers()
{
    using Words = std::vector<std::string>;
    static const std::vector<ReaderCase> cases = {
        { "project", CInputFile::kProjectLimit, [](const std::string& in, const std::string& f) -> Words { return { "resave", in, f + "/out.vtp" }; } },
        { "image", CInputFile::kImageLimit, [](const std::string& in, const std::string& f) -> Words { return { "convert", in, f + "/out.png" }; } },
        { "hints", CInputFile::kTextLimit,
          [](const std::string& in, const std::string& f) -> Words {
              return { "build", "--front", Data("lps_front.png"), "--side", Data("lps_profile_left.png"), "--hints", in,
                       f + "/out.vtp" };
          } },
        { "glb mesh", CInputFile::kMeshLimit,
          [](const std::string& in, const std::string& f) -> Words { return { "import-glb", in, Data("Map-COL.jpg"), f + "/out.vtp" }; } },
        { "glb texture", CInputFile::kImageLimit,
          [](const std::string& in, const std::string& f) -> Words {
              return { "import-glb", Data("LeePerrySmith.glb"), in, f + "/out.vtp" };
          } },
        { "mail body", CInputFile::kTextLimit, [](const std::string& in, const std::string&) -> Words { return Mail(in, ""); } },
        { "mail attachment", CInputFile::kAttachmentLimit,
          [](const std::string& in, const std::string&) -> Words { return Mail(Data("lps_hints.txt"), in); } },
        { "packed block", CInputFile::kBlockLimit, [](const std::string& in, const std::string& f) -> Words { return { "unpack", "0", in, f + "/out.bin" }; } },
    };
    return cases;
}

// The odd inputs, made in folder; oversized is a sparse file one byte over
// the limit.
struct OddInput {
    const char* kind;
    const char* reason;
};
const OddInput kOdd[] = {
    { "fifo", "a pipe" },
    { "folder", "a folder" },
    { "/dev/zero", "a device" },
    { "oversized", "larger than" },
};

std::string MakeOdd(const std::string& kind, const std::string& folder, size_t limit)
{
    if (kind == "/dev/zero")
        return kind;
    const std::string path = folder + "/" + (kind == "folder" ? "input.d" : "input");
    if (kind == "fifo")
        ::mkfifo(path.c_str(), 0644);
    else if (kind == "folder")
        fs::create_directory(path);
    else
        fs::resize_file((WriteAll(path, ""), path), limit + 1);
    return path;
}

} // namespace

// A watchdog stops a command that hangs; every refusal comes well within
// it and names what failed, the file and the reason.
TEST(ReadRoute, OddInputsAreRefusedAtOnce)
{
    for (const ReaderCase& c : Readers()) {
        for (const OddInput& odd : kOdd) {
            SCOPED_TRACE(std::string(c.name) + " from " + odd.kind);
            const std::string folder = FreshFolder("reader");
            const std::string input = MakeOdd(odd.kind, folder, c.limit);
            const ToolRun run = RunTool(c.arguments(input, folder), 20);
            EXPECT_FALSE(run.hung) << "the command hung";
            EXPECT_NE(run.status, 0);
            EXPECT_LT(run.status, 126);
            EXPECT_EQ(run.err.rfind("vtptool ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(" failed: " + input + ": " + odd.reason), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("(result "), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("ERROR_"), std::string::npos) << "a bare constant name: " << run.err;
        }
    }
}

// The program's own readers without vtptool: the sound files.
TEST(ReadRoute, SoundFilesTakeTheSameRoute)
{
    for (const OddInput& odd : kOdd) {
        SCOPED_TRACE(odd.kind);
        const std::string folder = FreshFolder("sound");
        const std::string input = MakeOdd(odd.kind, folder, CWaveImage::kMaxFileSize);
        CWaveImage image;
        std::string error;
        EXPECT_FALSE(CWaveImage::LoadFile(input, image, error));
        EXPECT_EQ(error.rfind(input + ": " + odd.reason, 0), 0u) << error;
    }
}
