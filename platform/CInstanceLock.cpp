// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CInstanceLock.h"

#include "platform/CRuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return CRuntimeFolder::File(name + ".lock");
}

bool CInstanceLock::TryLock()
{
    if (m_fd >= 0)
        return true;
    // The folder is checked to be ours alone; not following links all the
    // same.
    const std::string path = FilePath(m_name);
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
