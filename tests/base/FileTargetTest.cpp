// SPDX-License-Identifier: GPL-3.0-or-later
// The file route's own promises, below the tools: what a replaced file
// keeps, what the caller may ask for, what a failure says.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "base/CFileFailure.h"
#include "base/CFileSet.h"
#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "tests/base/SyncLog.h"

namespace fs = std::filesystem;

namespace {

std::string Folder(const std::string& name)
{
    const std::string folder = std::string(VT_TEST_SCRATCH_DIR) + "/filetarget_" + name;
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

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

} // namespace

TEST(FileTarget, ReplacedFileKeepsModeAndGroup)
{
    const std::string folder = Folder("keep");
    const std::string path = folder + "/kept.bin";
    Put(path, "old");
    ::chmod(path.c_str(), 0640);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(path.c_str(), uid_t(-1), 4), 0); // a group that is not ours
    }
    ASSERT_EQ(CFileTarget::WriteBytes(path, "new", 3), 0);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode_t(0640));
    if (asRoot) {
        EXPECT_EQ(StatOf(path).st_gid, gid_t(4));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(FileTarget, ReadOnlyTargetNeedsTheCallersWord)
{
    const std::string folder = Folder("readonly");
    const std::string path = folder + "/protected.txt";
    Put(path, "protected");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(CFileTarget::WriteBytes(path, "new", 3), ERR_WRITE_PROTECT);
    EXPECT_EQ(CFileFailure::Last().Text(), path + ": the file is read-only");
    EXPECT_EQ(Read(path), "protected");
    // Asked to, the route replaces it and the copy stays read-only.
    EXPECT_EQ(CFileTarget::WriteBytes(path, "new", 3, CFileTarget::kReplaceReadOnly), 0);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode_t(0444));
}

// Saving over a symbolic link replaces the file it points to.
TEST(FileTarget, LinkIsFollowed)
{
    const std::string folder = Folder("link");
    Put(folder + "/real.txt", "old");
    fs::create_symlink("real.txt", folder + "/link.txt");
    ASSERT_EQ(CFileTarget::WriteBytes(folder + "/link.txt", "new", 3), 0);
    EXPECT_TRUE(fs::is_symlink(folder + "/link.txt"));
    EXPECT_EQ(Read(folder + "/real.txt"), "new");
}

// A dangling link is written through as a working one is: the file it
// names is made and the link stays (a link to a missing file in another
// folder too).
TEST(FileTarget, DanglingLinkIsWrittenThrough)
{
    const std::string folder = Folder("dangling");
    fs::create_directory(folder + "/sub");
    fs::create_symlink("real.txt", folder + "/link.txt");
    fs::create_symlink("sub/hop.txt", folder + "/far.txt");
    fs::create_symlink("../real2.txt", folder + "/sub/hop.txt"); // a link to a link, both dangling
    ASSERT_EQ(CFileTarget::WriteBytes(folder + "/link.txt", "new", 3), 0);
    ASSERT_EQ(CFileTarget::WriteBytes(folder + "/far.txt", "far", 3), 0);
    EXPECT_TRUE(fs::is_symlink(folder + "/link.txt"));
    EXPECT_TRUE(fs::is_symlink(folder + "/far.txt"));
    EXPECT_EQ(Read(folder + "/real.txt"), "new");
    EXPECT_EQ(Read(folder + "/real2.txt"), "far");
}

// Temporary names fit the longest name a folder takes: a target whose name
// is that long is written (its temporary shortened and told apart by a
// hash), and nothing is left beside it.
TEST(FileTarget, LongNamesGetTemporariesThatFit)
{
    const std::string folder = Folder("long");
    for (const size_t length : { size_t(200), size_t(240), size_t(255) }) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".png";
        ASSERT_EQ(CFileTarget::WriteBytes(folder + "/" + name, "one", 3), 0) << CFileFailure::Last().Text();
        ASSERT_EQ(CFileTarget::WriteBytes(folder + "/" + name, "two", 3), 0) << CFileFailure::Last().Text();
        EXPECT_EQ(Read(folder + "/" + name), "two");
        // A temporary stays open by name while a library writes it.
        CFileTarget target(folder + "/" + name);
        ASSERT_EQ(target.Open(), 0);
        EXPECT_EQ(target.Write("three", 5), 0);
        EXPECT_EQ(target.Commit(), 0);
        EXPECT_EQ(Read(folder + "/" + name), "three");
        fs::remove(folder + "/" + name);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);
    }
}

// A set whose last member cannot be opened changes nothing; a set that
// completes replaces all.
TEST(FileTarget, SetCommitsTogether)
{
    const std::string folder = Folder("set");
    Put(folder + "/a.txt", "old a");
    Put(folder + "/b.txt", "old b");
    ::chmod((folder + "/b.txt").c_str(), 0444);
    {
        CFileSet set;
        ASSERT_EQ(set.AddBytes(folder + "/a.txt", "new a", 5), 0);
        EXPECT_EQ(set.AddBytes(folder + "/b.txt", "new b", 5), ERR_WRITE_PROTECT);
    }
    EXPECT_EQ(Read(folder + "/a.txt"), "old a");
    EXPECT_EQ(Read(folder + "/b.txt"), "old b");
    ::chmod((folder + "/b.txt").c_str(), 0644);
    CFileSet set;
    ASSERT_EQ(set.AddBytes(folder + "/a.txt", "new a", 5), 0);
    ASSERT_EQ(set.AddBytes(folder + "/b.txt", "new b", 5), 0);
    EXPECT_EQ(Read(folder + "/a.txt"), "old a") << "nothing moves before the commit";
    ASSERT_EQ(set.CommitAll(), 0);
    EXPECT_EQ(Read(folder + "/a.txt"), "new a");
    EXPECT_EQ(Read(folder + "/b.txt"), "new b");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A saved file survives a power cut: its bytes are flushed before it is
// renamed over the old one, and the folder after, so that the rename is on
// disk too. Seen from the calls themselves, for each way of writing.
TEST(FileTarget, FlushesTheFileBeforeTheRenameAndTheFolderAfter)
{
    struct Case {
        const char* name;
        bool existing;  // a file to replace
        std::function<int(const std::string&)> write;
    };
    const Case cases[] = {
        { "bytes into a new file", false, [](const std::string& path) { return CFileTarget::WriteBytes(path, "new", 3); } },
        { "bytes over a file", true, [](const std::string& path) { return CFileTarget::WriteBytes(path, "new", 3); } },
        { "a library writing by name", true,
          [](const std::string& path) {
              return CFileTarget::WriteVia(path, [](const std::string& temporary) {
                  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                  out << "new";
                  return bool(out.flush());
              });
          } },
        { "a set of one", true,
          [](const std::string& path) {
              CFileSet set;
              if (const int result = set.AddBytes(path, "new", 3))
                  return result;
              return set.CommitAll();
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder("durable");
        const std::string path = folder + "/kept.vtp";
        if (c.existing)
            Put(path, "old");
        std::vector<SyncLog::Event> events;
        {
            SyncLog log;
            ASSERT_EQ(c.write(path), 0);
            events = log.Events();
        }
        ASSERT_EQ(Read(path), "new");
        const struct stat file = StatOf(path), dir = StatOf(folder);
        auto isFlushOf = [](const SyncLog::Event& e, const struct stat& st) {
            return e.kind == SyncLog::Event::kFlush && e.device == st.st_dev && e.inode == st.st_ino;
        };
        const auto renamed = std::find_if(events.begin(), events.end(), [&](const SyncLog::Event& e) {
            return e.kind == SyncLog::Event::kRename && e.to == path;
        });
        ASSERT_NE(renamed, events.end()) << "the file was not renamed into place";
        EXPECT_TRUE(std::any_of(events.begin(), renamed, [&](const auto& e) { return isFlushOf(e, file); }))
            << "the file's bytes were not flushed before the rename";
        EXPECT_TRUE(std::any_of(renamed, events.end(), [&](const auto& e) { return isFlushOf(e, dir) && e.folder; }))
            << "the folder was not flushed after the rename";
    }
}
