#include "base/CFileTarget.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/ErrorCodes.h"

namespace fs = std::filesystem;

namespace {

// Saving over a symbolic link replaces the file it points to, not the
// link; a bare file name lies in the current directory.
fs::path ResolveTarget(const std::string& path)
{
    fs::path target(path);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    if (target.parent_path().empty())
        target = fs::path(".") / target;
    return target;
}

// A new, empty, hidden file beside the target that nobody else uses; false
// when the directory does not take one.
bool CreateSibling(const fs::path& target, fs::path& created)
{
    static std::atomic<unsigned> counter { 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = target.parent_path()
            / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-"
               + std::to_string(counter++) + ".part");
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            created = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool SyncFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool WriteAll(const fs::path& path, const void* data, size_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto* p = static_cast<const char*>(data);
    bool ok = true;
    while (ok && length > 0) {
        const ssize_t n = ::write(fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            length -= size_t(n);
        }
    }
    return ::close(fd) == 0 && ok;
}

// The rename only lasts once the directory entry is on disk too.
void SyncDirectory(const fs::path& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int CFileTarget::Check(const std::string& path, unsigned long long minFree)
{
    const fs::path target = ResolveTarget(path);
    fs::path probe;
    if (!CreateSibling(target, probe))
        return ERR_WRITE_PROTECT;
    std::error_code ec;
    fs::remove(probe, ec);
    struct statvfs info {};
    if (::statvfs(target.parent_path().c_str(), &info) != 0
        || (unsigned long long)info.f_bavail * info.f_frsize <= minFree)
        return ERR_INSUFFICIENT_DISKSPACE;
    return 0;
}

int CFileTarget::WriteVia(const std::string& path, const std::function<bool(const std::string&)>& write)
{
    const fs::path target = ResolveTarget(path);
    fs::path temporary;
    if (!CreateSibling(target, temporary))
        return ERR_WRITE_PROTECT;
    if (!write(temporary.string()) || !SyncFile(temporary)) {
        std::error_code ec;
        fs::remove(temporary, ec);
        return ERR_FILE_WRITE;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::chmod(temporary.c_str(), old.st_mode & 07777);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        std::error_code ec;
        fs::remove(temporary, ec);
        return ERR_FILE_WRITE;
    }
    SyncDirectory(target.parent_path());
    return 0;
}

int CFileTarget::WriteBytes(const std::string& path, const void* data, size_t length)
{
    return WriteVia(path, [&](const std::string& temporary) { return WriteAll(temporary, data, length); });
}
