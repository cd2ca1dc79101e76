// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CDesktopMail.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static constexpr const char* kDropPrefix = "drop-";

// Each "/" found after the first character ends a prefix to create. For "/x/y" that is "/x", then
// "/x/y"; the search starting at pos + 1 skips a leading "/", so "" is never passed to mkdir.
static bool MakeDirs(const std::string& path)
{
    std::string part;
    for (size_t pos = 0; pos != std::string::npos;) {
        pos = path.find('/', pos + 1);
        part = path.substr(0, pos);
        // Folders that already exist are accepted and keep their mode; only new ones get
        // owner-only 0700.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

static std::string SafeName(const std::string& displayName)
{
    // With no "/" or "\", npos + 1 wraps to 0 and the whole name is kept.
    std::string name = displayName.substr(displayName.find_last_of("/\\") + 1);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    if (name.empty() || name == "." || name == "..")
        name = "attachment";
    return name;
}

// Only the entries directly inside the folder are unlinked, then the folder itself is removed.
// Failures are ignored, so a drop that cannot be emptied stays behind.
static void RemoveTree(const std::string& path)
{
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((path + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

std::string CDesktopMail::DropBase()
{
    const char* cache = getenv("XDG_CACHE_HOME");
    std::string base;
    // A relative XDG_CACHE_HOME is ignored. The fallbacks are HOME/.cache, then "/tmp".
    if (cache && *cache == '/')
        base = cache;
    else if (const char* home = getenv("HOME"))
        base = std::string(home) + "/.cache";
    else
        base = "/tmp";
    return base + "/vtplus/mail";
}

std::string CDesktopMail::PlaceAttachment(const std::string& base, const std::string& displayName,
                                          std::span<const uint8_t> data)
{
    if (!MakeDirs(base))
        return {};
    std::string dir = base + "/" + kDropPrefix + "XXXXXX";
    // mkdtemp replaces "XXXXXX" inside the string's own buffer, so dir holds the created folder's
    // name afterwards.
    if (!mkdtemp(dir.data()))
        return {};
    const std::string path = dir + "/" + SafeName(displayName);
    // The folder is new, so O_EXCL only succeeds on a file of our own. O_CLOEXEC keeps the
    // descriptor out of the mail program spawned later.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    // Partial writes continue from done, and EINTR retries. A zero-byte write counts as failure,
    // so the loop cannot spin forever.
    for (size_t done = 0; ok && done < data.size();) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    if (fd >= 0 && close(fd) != 0)
        ok = false;
    // On any failure, including close, the whole drop folder goes, so no partial file is left for
    // a later hand-over.
    if (!ok) {
        RemoveTree(dir);
        return {};
    }
    return path;
}

void CDesktopMail::Sweep(const std::string& base, long maxAgeSeconds)
{
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    const time_t now = time(nullptr);
    std::string prefix = kDropPrefix;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string path = base + "/" + name;
        struct stat st;
        // lstat keeps symbolic links from being followed or removed. Age is measured from the
        // folder's modification time, so with the default a drop changed 86401 seconds ago is
        // removed.
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && now - st.st_mtime > maxAgeSeconds)
            RemoveTree(path);
    }
    closedir(dir);
}

std::vector<std::string> CDesktopMail::Arguments(const std::string& subject, const std::string& attachmentPath)
{
    // Each argument is its own element and no shell is involved, so a subject with spaces or
    // quotes needs no quoting.
    return { "xdg-email", "--utf8", "--subject", subject, "--attach", attachmentPath };
}

int CDesktopMail::Run(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return NotStarted;
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers. The strings belong to argv and outlive the call, and
    // the trailing null ends the list.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH; a nonzero return means no child exists to wait
    // for.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return NotStarted;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error gives up.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return NotStarted;
    // A child ended by a signal has no exit code and is reported as NotStarted.
    if (!WIFEXITED(status))
        return NotStarted;
    // A shell reports a program it could not find or run as 127 or 126.
    const int code = WEXITSTATUS(status);
    return code == 127 || code == 126 ? NotStarted : code;
}
