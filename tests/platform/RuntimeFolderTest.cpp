// SPDX-License-Identifier: GPL-3.0-or-later
// Where the instance locks and the socket live: $XDG_RUNTIME_DIR when it is
// the user's own, else a private folder the program makes and checks; never
// a folder another user could have made or opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CInstanceLock.h"
#include "platform/CRuntimeFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class Setting {
public:
    Setting(const char* name, const std::string* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~Setting()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

std::string Scratch(const std::string& name)
{
    const std::string folder = std::string(VT_TEST_SCRATCH_DIR) + "/runtime_" + name + "_" + std::to_string(::getpid());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(RuntimeFolder, WithoutXdgRuntimeDirAPrivateFolderIsMadeAndChecked)
{
    const std::string cache = Scratch("cache");
    const Setting runtime("XDG_RUNTIME_DIR", nullptr);
    const Setting cacheHome("XDG_CACHE_HOME", &cache);
    const std::string folder = cache + "/vtplus/runtime";

    ASSERT_EQ(CRuntimeFolder::Path(), folder) << CRuntimeFolder::Problem();
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
    EXPECT_EQ(CInstanceLock::FilePath("VTTEST"), folder + "/VTTEST.lock");
    {
        CInstanceLock lock("VTTEST");
        EXPECT_TRUE(lock.TryLock());
    }

    // Opened to others' writing, or replaced by a link: refused, with the
    // reason.
    ::chmod(folder.c_str(), 0775);
    EXPECT_EQ(CRuntimeFolder::Path(), "");
    EXPECT_NE(CRuntimeFolder::Problem().find("open to other users (mode 775)"), std::string::npos)
        << CRuntimeFolder::Problem();
    CInstanceLock refused("VTTEST");
    EXPECT_FALSE(refused.TryLock());

    fs::remove_all(folder);
    const std::string elsewhere = Scratch("elsewhere");
    ::chmod(elsewhere.c_str(), 0700);
    fs::create_directory_symlink(elsewhere, folder);
    EXPECT_EQ(CRuntimeFolder::Path(), "");
    EXPECT_NE(CRuntimeFolder::Problem().find("symbolic link"), std::string::npos) << CRuntimeFolder::Problem();
}

TEST(RuntimeFolder, XdgRuntimeDirIsUsedWhenItIsTheUsersOwn)
{
    const std::string own = Scratch("own");
    ::chmod(own.c_str(), 0700);
    const std::string cache = Scratch("cache2");
    const Setting cacheHome("XDG_CACHE_HOME", &cache);
    {
        const Setting runtime("XDG_RUNTIME_DIR", &own);
        EXPECT_EQ(CRuntimeFolder::Path(), own);
    }
    // One others may only look into will do; one any user may write to is
    // passed over for the private folder.
    ::chmod(own.c_str(), 0755);
    {
        const Setting runtime("XDG_RUNTIME_DIR", &own);
        EXPECT_EQ(CRuntimeFolder::Path(), own);
    }
    ::chmod(own.c_str(), 0777);
    const Setting runtime("XDG_RUNTIME_DIR", &own);
    EXPECT_EQ(CRuntimeFolder::Path(), cache + "/vtplus/runtime");
}
