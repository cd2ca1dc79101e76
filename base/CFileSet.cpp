// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CFileSet.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

} // namespace

int CFileSet::CommitAll()
{
    for (auto& target : m_targets)
        if (const int result = target->Finish())
            return result;
    if (m_targets.empty())
        return 0;
    const FolderLock lock(m_targets.front()->Folder());
    for (auto& target : m_targets)
        if (const int result = target->Commit())
            return result;
    return 0;
}
