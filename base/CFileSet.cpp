// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CFileSet.h"

#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"

int CFileSet::Add(const std::string& path, int flags)
{
    auto target = std::make_unique<CFileTarget>(path, flags);
    if (const int result = target->Open())
        return result;
    m_targets.push_back(std::move(target));
    return 0;
}

int CFileSet::AddBytes(const std::string& path, const void* data, size_t length, int flags)
{
    if (const int result = Add(path, flags))
        return result;
    return m_targets.back()->Write(data, length);
}

namespace {

// An exclusive flock on a folder while it lives; nothing when the folder
// cannot be opened for it (the renames then go ahead unguarded).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

// While one lives, SIGINT, SIGTERM and SIGHUP are held back for the whole
// process (whichever thread they reach) and delivered as they would have
// been once it ends.
class SignalsHeld {
public:
    SignalsHeld()
    {
        s_caught = 0;
        struct sigaction hold {};
        hold.sa_handler = [](int number) { s_caught = number; };
        sigemptyset(&hold.sa_mask);
        for (size_t i = 0; i < std::size(kHeld); ++i)
            ::sigaction(kHeld[i], &hold, &m_previous[i]);
    }
    ~SignalsHeld()
    {
        int caught = 0;
        for (size_t i = 0; i < std::size(kHeld); ++i) {
            ::sigaction(kHeld[i], &m_previous[i], nullptr);
            if (kHeld[i] == s_caught && m_previous[i].sa_handler != SIG_IGN)
                caught = s_caught;
        }
        if (caught)
            ::raise(caught);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    static constexpr int kHeld[] = { SIGINT, SIGTERM, SIGHUP };
    static inline volatile sig_atomic_t s_caught = 0;
    struct sigaction m_previous[std::size(kHeld)] {};
};

std::function<int(size_t)>& RenameHook()
{
    static std::function<int(size_t)> hook;
    return hook;
}

} // namespace

void CFileSet::SetRenameHook(std::function<int(size_t index)> hook)
{
    RenameHook() = std::move(hook);
}

int CFileSet::CommitAll()
{
    for (auto& target : m_targets)
        if (const int result = target->Finish())
            return result;
    if (m_targets.empty())
        return 0;
    const SignalsHeld held;
    const FolderLock lock(m_targets.front()->Folder());
    // Every earlier file stays reachable under a second name until the end.
    for (auto& target : m_targets) {
        if (const int result = target->KeepPrevious()) {
            for (auto& kept : m_targets)
                kept->ReleasePrevious();
            return result;
        }
    }
    CFileTarget& entry = *m_targets.back();
    ::unlink(entry.Target().c_str());
    int result = 0;
    for (size_t i = 0; i < m_targets.size() && result == 0; ++i) {
        const int injected = RenameHook() ? RenameHook()(i) : 0;
        result = injected ? CFileFailure::RecordErrno(ERR_FILE_WRITE, m_targets[i]->Path(), injected)
                          : m_targets[i]->Commit();
    }
    for (auto& target : m_targets) {
        if (result != 0)
            target->RestorePrevious();
        else
            target->ReleasePrevious();
    }
    return result;
}
