// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CRuntimeFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Per thread, so Problem() reports only the last Path() call made by the calling thread.
thread_local std::string t_problem;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look alike to every caller.
    return value ? value : "";
}

// A folder, not a link, the user's own, that no one else may write to (so
// no one else can put a lock, a socket or a link in it first).
bool Private(const std::string& folder, std::string& why)
{
    struct stat st {};
    // lstat, not stat, so a link is judged as a link rather than by the folder it points to.
    if (::lstat(folder.c_str(), &st) != 0) {
        why = folder + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode))
        why = folder + ": a symbolic link, not a folder";
    else if (!S_ISDIR(st.st_mode))
        why = folder + ": not a folder";
    else if (st.st_uid != ::getuid())
        why = folder + ": owned by another user";
    else if (st.st_mode & 022) {
        // 022 are the group and other write bits: mode 0755 passes, while 0775 fails and is
        // reported as "mode 775".
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", unsigned(st.st_mode & 0777));
        why = folder + ": open to other users (mode " + mode + ")";
    }
    else
        return true;
    return false;
}

// Makes every missing folder of path; the last with mode 0700.
void MakeFolders(const std::string& path)
{
    // Starting the search at index 1 skips the root slash; for "/h/u/.cache/vtplus/runtime" it
    // makes "/h", "/h/u" and so on. mkdir results are ignored: existing folders fail harmlessly
    // and Private() decides afterwards.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

} // namespace

std::string CRuntimeFolder::Path()
{
    t_problem.clear();
    std::string why;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is taken only when absolute and private; otherwise the cache fallback is
    // tried, and its reason, not this one, is what Problem() reports.
    if (!runtime.empty() && runtime[0] == '/' && Private(runtime, why))
        return runtime;
    std::string cache = Environment("XDG_CACHE_HOME");
    if (cache.empty() || cache[0] != '/') {
        const std::string home = Environment("HOME");
        if (home.empty() || home[0] != '/') {
            t_problem = "neither XDG_RUNTIME_DIR nor HOME names a folder";
            return {};
        }
        cache = home + "/.cache";
    }
    const std::string folder = cache + "/vtplus/runtime";
    MakeFolders(folder);
    if (!Private(folder, why)) {
        t_problem = why;
        return {};
    }
    return folder;
}

std::string CRuntimeFolder::File(const std::string& name)
{
    const std::string folder = Path();
    return folder.empty() ? std::string() : folder + "/" + name;
}

std::string CRuntimeFolder::Problem()
{
    return t_problem;
}
