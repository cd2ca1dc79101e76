// SPDX-License-Identifier: GPL-3.0-or-later
// CInstanceLock: excludes a second holder, even in the same process, is
// free again after Unlock or when the holder dies, and keeps names apart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/CInstanceLock.h"

namespace {

std::string UniqueName(const char* what)
{
    return std::string("VTTEST-") + what + "-" + std::to_string(::getpid());
}

TEST(InstanceLock, ExcludesASecondHolderUntilReleased)
{
    const std::string name = UniqueName("excl");
    CInstanceLock first(name), second(name), other(name + "-other");
    EXPECT_FALSE(CInstanceLock::IsHeldElsewhere(name));
    ASSERT_TRUE(first.TryLock());
    EXPECT_TRUE(first.TryLock());  // already ours
    EXPECT_FALSE(second.TryLock());
    EXPECT_TRUE(CInstanceLock::IsHeldElsewhere(name));
    EXPECT_TRUE(other.TryLock());  // another name is another lock
    first.Unlock();
    EXPECT_FALSE(first.IsLocked());
    EXPECT_TRUE(second.TryLock());
    // Testing takes and gives back: the holder keeps it.
    EXPECT_TRUE(CInstanceLock::IsHeldElsewhere(name));
    EXPECT_TRUE(second.IsLocked());
}

// A holder that dies without a word leaves no stale lock behind.
TEST(InstanceLock, ADeadHolderLeavesNoStaleLock)
{
    const std::string name = UniqueName("dead");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CInstanceLock lock(name);
        const char ok = lock.TryLock() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();  // until killed
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    EXPECT_TRUE(CInstanceLock::IsHeldElsewhere(name));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    CInstanceLock mine(name);
    EXPECT_TRUE(mine.TryLock());
}

TEST(InstanceLock, LivesInTheRuntimeDirectory)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        GTEST_SKIP() << "XDG_RUNTIME_DIR is not set";
    EXPECT_EQ(CInstanceLock::FilePath("VULTORASCREENSAVER"), std::string(runtime) + "/VULTORASCREENSAVER.lock");
}

} // namespace
