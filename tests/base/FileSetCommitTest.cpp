// SPDX-License-Identifier: GPL-3.0-or-later
// A set of files (a glTF, its buffer and its texture) is seen whole, old or
// new, whatever happens at each of its renames: a rename that fails puts
// the earlier set back, a stop signal waits for the last rename, and no
// temporary stays behind.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "base/CFileSet.h"
#include "base/ErrorCodes.h"

namespace fs = std::filesystem;

namespace {

// The tests use each index of this list as the rename index the hook is given, so each of the
// three renames is made to fail, or to stop the process, once.
const std::vector<std::string> kNames = { "head.bin", "head.png", "head.gltf" }; // the entry last

std::string Folder(const std::string& name)
{
    // The folder is wiped and made again, so each case starts empty and can tell a leftover
    // temporary from its own files.
    const std::string folder = std::string(VT_TEST_SCRATCH_DIR) + "/fileset_" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing member never matches a
    // version.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutSet(const std::string& folder, const std::string& version)
{
    for (const std::string& name : kNames)
        std::ofstream(folder + "/" + name, std::ios::binary) << version << " " << name;
}

// "old", "new", or what the folder holds instead of one whole set.
std::string SetIn(const std::string& folder)
{
    std::vector<std::string> listing;
    for (const auto& entry : fs::directory_iterator(folder))
        listing.push_back(entry.path().filename().string());
    std::sort(listing.begin(), listing.end());
    std::vector<std::string> expected = kNames;
    std::sort(expected.begin(), expected.end());
    // Both lists are sorted, so any extra file, such as a stray temporary, or any missing one
    // returns the listing instead of a version.
    if (listing != expected) {
        std::string files;
        for (const std::string& name : listing)
            files += " " + name;
        return "files:" + files;
    }
    // A version counts only if all three files hold it; anything else falls through to "a mixed
    // set".
    for (const std::string version : { "old", "new" }) {
        bool whole = true;
        for (const std::string& name : kNames)
            whole = whole && Read(folder + "/" + name) == version + " " + name;
        if (whole)
            return version;
    }
    return "a mixed set";
}

int WriteNewSet(const std::string& folder)
{
    CFileSet set;
    for (const std::string& name : kNames) {
        const std::string text = "new " + name;
        // A nonzero code from AddBytes is returned at once, so CommitAll is never reached.
        if (const int result = set.AddBytes(folder + "/" + name, text.data(), text.size()))
            return result;
    }
    return set.CommitAll();
}

} // namespace

TEST(FileSetCommit, AFailedRenameLeavesTheEarlierSetWhole)
{
    for (size_t failing = 0; failing < kNames.size(); ++failing) {
        // Each rename index is tried both over an old set and into an empty folder, six runs in
        // all.
        for (const bool earlier : { true, false }) {
            SCOPED_TRACE("rename " + std::to_string(failing) + (earlier ? " over an earlier set" : " into nothing"));
            const std::string folder = Folder("fail");
            if (earlier)
                PutSet(folder, "old");
            // Only the chosen index fails, with EIO; the commit must report it as ERR_FILE_WRITE.
            CFileSet::SetRenameHook([&](size_t index) { return index == failing ? EIO : 0; });
            EXPECT_EQ(WriteNewSet(folder), ERR_FILE_WRITE);
            // The hook is cleared before the checks, so a failed expectation never leaves it set
            // for the cases that follow.
            CFileSet::SetRenameHook(nullptr);
            if (earlier)
                EXPECT_EQ(SetIn(folder), "old");
            else
                EXPECT_TRUE(fs::is_empty(folder)) << SetIn(folder);
        }
    }
    // With no hook set, the same write succeeds, so the failures above came from the hook alone.
    const std::string folder = Folder("fail");
    PutSet(folder, "old");
    EXPECT_EQ(WriteNewSet(folder), 0);
    EXPECT_EQ(SetIn(folder), "new");
}

TEST(FileSetCommit, AStopSignalAtAnyRenameWaitsForTheWholeSet)
{
    for (size_t stopped = 0; stopped < kNames.size(); ++stopped) {
        SCOPED_TRACE("SIGTERM at rename " + std::to_string(stopped));
        const std::string folder = Folder("signal");
        PutSet(folder, "old");
        // Forking lets the signal end only the child, while the parent checks what reached the
        // folder.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The default action makes SIGTERM end the child, whatever handling the test process
            // had set.
            std::signal(SIGTERM, SIG_DFL);
            CFileSet::SetRenameHook([&](size_t index) {
                if (index == stopped)
                    ::raise(SIGTERM);
                return 0;
            });
            WriteNewSet(folder);
            ::_exit(0); // not reached: the signal ends the process after the renames
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal exit would mean the signal was lost rather than held back until the last
        // rename.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        EXPECT_EQ(SetIn(folder), "new");
    }
}
