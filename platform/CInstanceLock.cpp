// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CInstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDirectory(const char* path)
{
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CInstanceLock::CInstanceLock(std::string name)
    : m_name(std::move(name))
{
}

CInstanceLock::~CInstanceLock()
{
    Unlock();
}

std::string CInstanceLock::FilePath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsDirectory(runtime))
        return std::string(runtime) + "/" + name + ".lock";
    // /tmp is shared by every user: the user id keeps the names apart.
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

bool CInstanceLock::TryLock()
{
    if (m_fd >= 0)
        return true;
    // Not following links: in a shared directory a planted link must not
    // make us create or truncate some other file.
    const int fd = ::open(FilePath(m_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CInstanceLock::Unlock()
{
    if (m_fd < 0)
        return;
    // Closing the last descriptor of the open file releases the flock.
    ::close(m_fd);
    m_fd = -1;
}

bool CInstanceLock::IsHeldElsewhere(const std::string& name)
{
    CInstanceLock probe(name);
    return !probe.TryLock();
}
