// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CFileTarget.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/CFileFailure.h"
#include "base/CInputGuard.h"
#include "base/ErrorCodes.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPartSuffix = ".part";

// Saving over a symbolic link writes the file it points to, not the link,
// whether that file exists yet or not (a dangling link is written through
// like a working one and then works); a bare file name lies in the current
// directory. A circle of links is left as it is (the write then fails on
// the link itself).
fs::path ResolveTarget(const std::string& path)
{
    fs::path target(path);
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hop) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    if (target.parent_path().empty())
        target = fs::path(".") / target;
    return target;
}

// Root may write anything, so a file counts as read-only when it has no
// write permission bit at all, or when we may not write it.
bool IsReadOnly(const std::string& path, const struct stat& st)
{
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The folder exists and is a folder, the target (when there) is a regular
// file we may replace.
int CheckPlace(const std::string& path, const std::string& target, const std::string& folder, int flags)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return CFileFailure::Record(ERR_FILE_NOTFOUND, path, "the folder " + folder + " does not exist");
    if (!S_ISDIR(st.st_mode))
        return CFileFailure::Record(ERR_FILE_NOTFOUND, path, folder + " is not a folder");
    // Refused before anything is written: of a set of files, the one with
    // the longest name would otherwise fail only at its rename.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t longest = limit > 0 ? size_t(limit) : size_t(NAME_MAX);
    const size_t slash = target.rfind('/');
    const size_t length = target.size() - (slash == std::string::npos ? 0 : slash + 1);
    if (length > longest)
        return CFileFailure::Record(ERR_FILE_NAME, path, "the name is " + std::to_string(length)
                                        + " bytes long; the folder takes names of up to " + std::to_string(longest));
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return CFileFailure::Record(ERR_FILE_WRITE, path, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
        if (!(flags & CFileTarget::kReplaceReadOnly) && IsReadOnly(target, st))
            return CFileFailure::Record(ERR_WRITE_PROTECT, path, "the file is read-only");
    }
    return 0;
}

int WriteFailure(const std::string& path, int error)
{
    return CFileFailure::RecordErrno(error == ENOSPC || error == EDQUOT ? ERR_INSUFFICIENT_DISKSPACE : ERR_FILE_WRITE,
                                     path, error);
}

int CreateFailure(const std::string& path, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return WriteFailure(path, error);
    return CFileFailure::RecordErrno(ERR_WRITE_PROTECT, path, error);
}

// Our hidden names: ".NAME.PID-N.part", within the longest name a folder
// takes: a name too long for that keeps its start and adds a hash of the
// whole ("NAME" becomes "NAMESTART~HASH").
std::string HiddenName(const std::string& folder, const std::string& name)
{
    static std::atomic<unsigned> counter { 0 };
    const std::string tail = "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + kPartSuffix;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t longest = limit > 0 ? size_t(limit) : size_t(NAME_MAX);
    if (1 + name.size() + tail.size() <= longest)
        return "." + name + tail;
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char digits[24];
    std::snprintf(digits, sizeof digits, "~%016llx", static_cast<unsigned long long>(hash));
    const size_t keep = longest - 1 - std::strlen(digits) - tail.size();
    return "." + name.substr(0, keep) + digits + tail;
}

// The process id a hidden name of ours carries, or 0.
pid_t OwnerOf(const std::string& entry)
{
    const size_t suffix = entry.size() >= 5 ? entry.size() - 5 : 0;
    if (entry.empty() || entry[0] != '.' || suffix == 0 || entry.compare(suffix, 5, kPartSuffix) != 0)
        return 0;
    const size_t dash = entry.rfind('-', suffix);
    const size_t dot = dash == std::string::npos ? std::string::npos : entry.rfind('.', dash);
    if (dot == std::string::npos || dot + 1 >= dash)
        return 0;
    const std::string digits = entry.substr(dot + 1, dash - dot - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return 0;
    for (size_t i = dash + 1; i < suffix; ++i)
        if (entry[i] < '0' || entry[i] > '9')
            return 0;
    return pid_t(std::atol(digits.c_str()));
}

// Hidden temporaries left by processes that no longer run (killed in the
// middle of a write) are removed.
void RemoveStale(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = OwnerOf(entry->d_name);
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The rename only lasts once the directory entry is on disk too.
void SyncDirectory(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

CFileTarget::CFileTarget(std::string path, int flags)
    : m_path(std::move(path))
    , m_flags(flags)
{
}

CFileTarget::~CFileTarget()
{
    Discard();
    ReleasePrevious();
}

int CFileTarget::Open()
{
    Discard();
    const fs::path target = ResolveTarget(m_path);
    m_target = target.string();
    m_folder = target.parent_path().string();
    m_name = target.filename().string();
    if (m_name.empty() || m_name == "." || m_name == "..")
        return CFileFailure::Record(ERR_FILE_NAME, m_path, "no file name");
    if (const int result = CheckPlace(m_path, m_target, m_folder, m_flags))
        return result;
    if (const int result = CInputGuard::Check(m_path))
        return result;
    RemoveStale(m_folder);

    const mode_t mode = 0666; // less the umask
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (m_fd >= 0) {
        m_unnamed = true;
        m_temporaryName = "/proc/self/fd/" + std::to_string(m_fd);
        // Libraries that want a name open it by this one; without /proc the
        // hidden name below serves.
        if (::access(m_temporaryName.c_str(), W_OK) != 0) {
            ::close(m_fd);
            m_fd = -1;
            m_unnamed = false;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        return CreateFailure(m_path, errno);
    }
    if (m_fd < 0) {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const std::string candidate = m_folder + "/" + HiddenName(m_folder, m_name);
            m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd >= 0)
                m_temporaryName = candidate;
            else if (errno != EEXIST)
                return CreateFailure(m_path, errno);
        }
        if (m_fd < 0)
            return CFileFailure::Record(ERR_WRITE_PROTECT, m_path, "no free temporary name in " + m_folder);
    }
    // A replaced file keeps its mode and, where we may, its group.
    // (The mode is set in Finish, so that a library may still open a
    // read-only file's temporary by name.)
    struct stat old {};
    m_keepMode = -1;
    if (::stat(m_target.c_str(), &old) == 0) {
        if (::fchown(m_fd, uid_t(-1), old.st_gid) != 0)
            old.st_mode &= ~mode_t(S_ISGID);
        m_keepMode = int(old.st_mode & 07777);
    }
    return 0;
}

int CFileTarget::Write(const void* data, size_t length)
{
    if (m_fd < 0 || m_finished)
        return CFileFailure::Record(ERR_FILE_WRITE, m_path, "the file is not open");
    const auto* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(m_fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return WriteFailure(m_path, n < 0 ? errno : ENOSPC);
        p += n;
        length -= size_t(n);
    }
    return 0;
}

int CFileTarget::Finish()
{
    if (m_fd < 0)
        return CFileFailure::Record(ERR_FILE_WRITE, m_path, "the file is not open");
    // Errors of delayed writes (a full disk, say) surface here, also for
    // writes a library made through Temporary().
    if (m_finished)
        return 0;
    if (m_keepMode >= 0)
        ::fchmod(m_fd, mode_t(m_keepMode));
    if (::fsync(m_fd) != 0)
        return WriteFailure(m_path, errno);
    m_finished = true;
    return 0;
}

int CFileTarget::Commit()
{
    if (const int result = Finish())
        return result;
    std::string named = m_temporaryName;
    if (m_unnamed) {
        named = m_folder + "/" + HiddenName(m_folder, m_name);
        if (::linkat(AT_FDCWD, m_temporaryName.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            const int error = errno;
            Discard();
            return WriteFailure(m_path, error);
        }
    }
    if (::rename(named.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        ::unlink(named.c_str());
        m_unnamed = true; // nothing named is left to remove
        Discard();
        return WriteFailure(m_path, error);
    }
    ::close(m_fd);
    m_fd = -1;
    m_temporaryName.clear();
    m_committed = true;
    SyncDirectory(m_folder);
    return 0;
}

int CFileTarget::KeepPrevious()
{
    ReleasePrevious();
    struct stat st {};
    if (::lstat(m_target.c_str(), &st) != 0)
        return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = m_folder + "/" + HiddenName(m_folder, m_name);
        if (::link(m_target.c_str(), candidate.c_str()) == 0) {
            m_previous = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return WriteFailure(m_path, errno);
    }
    return CFileFailure::Record(ERR_WRITE_PROTECT, m_path, "no free temporary name in " + m_folder);
}

void CFileTarget::RestorePrevious()
{
    if (!m_previous.empty()) {
        // Onto the same file (not yet replaced) the rename does nothing;
        // ReleasePrevious removes the second name then.
        ::rename(m_previous.c_str(), m_target.c_str());
    } else if (m_committed) {
        ::unlink(m_target.c_str());
    }
    m_committed = false;
    ReleasePrevious();
    SyncDirectory(m_folder);
}

void CFileTarget::ReleasePrevious()
{
    if (!m_previous.empty())
        ::unlink(m_previous.c_str());
    m_previous.clear();
}

void CFileTarget::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        if (!m_unnamed && !m_temporaryName.empty())
            ::unlink(m_temporaryName.c_str());
    }
    m_fd = -1;
    m_temporaryName.clear();
    m_unnamed = false;
    m_finished = false;
}

int CFileTarget::Check(const std::string& path, unsigned long long minFree, int flags)
{
    // A temporary made and given up shows the folder takes a new file.
    std::string folder;
    {
        CFileTarget probe(path, flags);
        if (const int result = probe.Open())
            return result;
        folder = probe.m_folder;
    }
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0 || (unsigned long long)info.f_bavail * info.f_frsize <= minFree)
        return CFileFailure::Record(ERR_INSUFFICIENT_DISKSPACE, path, "not enough free space in " + folder);
    return 0;
}

int CFileTarget::WriteVia(const std::string& path, const std::function<bool(const std::string&)>& write, int flags)
{
    CFileTarget target(path, flags);
    if (const int result = target.Open())
        return result;
    CFileFailure::Clear();
    if (!write(target.Temporary())) {
        // The writer may have recorded a more exact reason.
        if (CFileFailure::Last().result == 0)
            CFileFailure::Record(ERR_FILE_WRITE, path, "the file could not be written");
        return CFileFailure::Last().result;
    }
    return target.Commit();
}

int CFileTarget::WriteBytes(const std::string& path, const void* data, size_t length, int flags)
{
    CFileTarget target(path, flags);
    if (const int result = target.Open())
        return result;
    if (const int result = target.Write(data, length))
        return result;
    return target.Commit();
}
