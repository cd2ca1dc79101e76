// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CInputFile.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CFileFailure.h"
#include "base/CInputGuard.h"
#include "base/ErrorCodes.h"

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

std::string Megabytes(size_t bytes)
{
    return std::to_string((bytes + (size_t(1) << 20) - 1) >> 20) + " MB";
}

// An open descriptor of a checked regular file, or -1 with the failure
// recorded; size receives the file's size.
int OpenChecked(const std::string& path, size_t limit, size_t& size, int& result)
{
    // Non-blocking, so that a FIFO without a writer does not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing input is one that cannot be opened, the same result a
        // project that is not there gives (ERR_FILE_NOTFOUND is kept for
        // an output's missing folder).
        result = CFileFailure::RecordErrno(ERR_OPEN_FILE, path, error);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result = CFileFailure::RecordErrno(ERR_FILE_READ, path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = CFileFailure::Record(ERR_OPEN_FILE, path, std::string(KindOf(st.st_mode)) + ", not a file to read");
        ::close(fd);
        return -1;
    }
    if (uint64_t(st.st_size) > limit) {
        result = CFileFailure::Record(ERR_FILE_READ, path,
                                      "larger than the " + Megabytes(limit) + " such a file may have");
        ::close(fd);
        return -1;
    }
    CInputGuard::Note(path, fd);
    // Regular files ignore O_NONBLOCK; cleared all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = size_t(st.st_size);
    result = 0;
    return fd;
}

template <class Buffer>
int ReadInto(const std::string& path, size_t limit, Buffer& out)
{
    out.clear();
    size_t size = 0;
    int result = 0;
    const int fd = OpenChecked(path, limit, size, result);
    if (fd < 0)
        return result;
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return CFileFailure::Record(ERR_INSUFFICIENT_MEMORY, path, "not enough memory to read it");
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, &out[done], size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            out.clear();
            return CFileFailure::RecordErrno(ERR_FILE_READ, path, error);
        }
        if (n == 0)
            break; // the file shrank while we read it
        done += size_t(n);
    }
    out.resize(done);
    ::close(fd);
    return 0;
}

} // namespace

int CInputFile::Read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes)
{
    return ReadInto(path, limit, bytes);
}

int CInputFile::Read(const std::string& path, size_t limit, std::string& text)
{
    return ReadInto(path, limit, text);
}

int CInputFile::Check(const std::string& path, size_t limit)
{
    size_t size = 0;
    int result = 0;
    const int fd = OpenChecked(path, limit, size, result);
    if (fd >= 0)
        ::close(fd);
    return result;
}
