// SPDX-License-Identifier: GPL-3.0-or-later
// What is read is never written over: under a guard the writing route
// refuses every name of a file the reading route opened, and the file
// stays as it was; a command may allow the one input it means to rewrite.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "base/CInputFile.h"
#include "base/CInputGuard.h"
#include "base/ErrorCodes.h"

namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name)
{
    const std::string folder = std::string(VT_TEST_SCRATCH_DIR) + "/inputguard_" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

TEST(InputGuard, NoNameOfAnInputIsWrittenOver)
{
    const std::string folder = Folder("names");
    const std::string input = folder + "/head.vtp";
    Put(input, "the user's project");
    fs::create_symlink("head.vtp", folder + "/link.txt");
    fs::create_hard_link(input, folder + "/hard.txt");
    fs::create_directories(folder + "/sub");
    fs::create_symlink("../link.txt", folder + "/sub/chain.txt"); // a link to a link

    const CInputGuard guard;
    std::string bytes;
    ASSERT_EQ(CInputFile::Read(input, CInputFile::kTextLimit, bytes), 0);
    for (const std::string name : { "head.vtp", "link.txt", "hard.txt", "sub/chain.txt", "./sub/../head.vtp" }) {
        SCOPED_TRACE(name);
        const std::string target = folder + "/" + name;
        CFileFailure::Clear();
        EXPECT_EQ(CFileTarget::WriteBytes(target, "hints", 5), ERR_FILE_NAME);
        EXPECT_NE(CFileFailure::Last().reason.find("will not write over an input: " + target + ": it is the same file as "
                                                   + input),
                  std::string::npos)
            << CFileFailure::Last().reason;
        EXPECT_EQ(Read(input), "the user's project");
    }
    // Another file, and a file not there yet, are written.
    EXPECT_EQ(CFileTarget::WriteBytes(folder + "/other.txt", "hints", 5), 0);
    EXPECT_EQ(Read(folder + "/other.txt"), "hints");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5) << "no temporary stayed";
}

TEST(InputGuard, OnlyUnderAGuardAndOnlyWhatWasNotAllowed)
{
    const std::string folder = Folder("allow");
    const std::string project = folder + "/head.vtp", photo = folder + "/front.png";
    Put(project, "project");
    Put(photo, "photo");
    std::string bytes;
    // The program saves the project it opened: nothing is remembered
    // without a guard.
    ASSERT_EQ(CInputFile::Read(project, CInputFile::kTextLimit, bytes), 0);
    EXPECT_EQ(CFileTarget::WriteBytes(project, "saved", 5), 0);
    {
        const CInputGuard guard;
        CInputGuard::Allow(project); // resave, keyframe: rewriting the input is the point
        ASSERT_EQ(CInputFile::Read(project, CInputFile::kTextLimit, bytes), 0);
        ASSERT_EQ(CInputFile::Check(photo, CInputFile::kImageLimit), 0);
        EXPECT_EQ(CFileTarget::WriteBytes(project, "rewritten", 9), 0);
        EXPECT_EQ(CFileTarget::WriteBytes(photo, "over", 4), ERR_FILE_NAME) << "the allowance is for one file";
        EXPECT_EQ(CFileTarget::Check(photo), ERR_FILE_NAME) << "the check before a long write says so too";
    }
    EXPECT_EQ(Read(project), "rewritten");
    EXPECT_EQ(Read(photo), "photo");
    // The guard's end forgets its inputs.
    const CInputGuard next;
    EXPECT_EQ(CFileTarget::WriteBytes(photo, "new", 3), 0);
}

TEST(FileTarget, ANameTooLongForTheFolderIsRefusedBeforeAnyWrite)
{
    const std::string folder = Folder("long");
    const std::string target = folder + "/" + std::string(251, 'n') + ".gltf";
    CFileFailure::Clear();
    CFileTarget file(target);
    EXPECT_EQ(file.Open(), ERR_FILE_NAME);
    EXPECT_NE(CFileFailure::Last().reason.find("the name is 256 bytes long; the folder takes names of up to 255"),
              std::string::npos)
        << CFileFailure::Last().reason;
    EXPECT_TRUE(fs::is_empty(folder));
}
