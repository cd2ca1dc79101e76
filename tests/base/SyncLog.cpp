// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/base/SyncLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

// Guards g_events. Every recorder, the constructor, the destructor and Events take it, so
// interposed calls from other threads cannot race the log being created or deleted.
std::mutex g_mutex;
// Non-null only while a SyncLog is alive. The recorders drop events while it is null, so calls
// outside a SyncLog's lifetime pass through unrecorded.
std::vector<SyncLog::Event>* g_events = nullptr;

template <typename Function>
Function Next(const char* name)
{
    // RTLD_NEXT finds the next definition after this program's own, which is the one the wrappers
    // below forward to.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void RecordFlush(int fd)
{
    std::lock_guard lock(g_mutex);
    if (!g_events)
        return;
    struct stat st {};
    // If fstat fails, the flush is left out rather than logged with a zero device and inode.
    if (::fstat(fd, &st) != 0)
        return;
    SyncLog::Event event { SyncLog::Event::kFlush };
    event.device = st.st_dev;
    event.inode = st.st_ino;
    event.folder = S_ISDIR(st.st_mode);
    g_events->push_back(event);
}

void RecordRename(int fromDir, const char* from, int toDir, const char* to)
{
    std::lock_guard lock(g_mutex);
    if (!g_events)
        return;
    // Makes a directory-relative path comparable. Absolute paths, and paths relative to AT_FDCWD,
    // are kept as given. Otherwise the directory descriptor's path is read from /proc/self/fd and
    // joined: descriptor 5 open on /tmp/x with "a.tmp" gives "/tmp/x/a.tmp". readlink writes no
    // terminator, so only n bytes are used. When it fails, the result begins with "/".
    auto full = [](int dir, const char* path) {
        if (!path || path[0] == '/' || dir == AT_FDCWD)
            return std::string(path ? path : "");
        char folder[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(dir);
        const ssize_t n = ::readlink(link.c_str(), folder, sizeof folder - 1);
        return (n > 0 ? std::string(folder, size_t(n)) : std::string()) + "/" + path;
    };
    SyncLog::Event event { SyncLog::Event::kRename };
    event.from = full(fromDir, from);
    event.to = full(toDir, to);
    g_events->push_back(event);
}

} // namespace

SyncLog::SyncLog()
{
    std::lock_guard lock(g_mutex);
    // Each SyncLog starts from an empty list.
    g_events = new std::vector<Event>;
}

SyncLog::~SyncLog()
{
    std::lock_guard lock(g_mutex);
    delete g_events;
    g_events = nullptr;
}

std::vector<SyncLog::Event> SyncLog::Events() const
{
    std::lock_guard lock(g_mutex);
    // Returns a copy taken under the lock, or an empty list when no log is active.
    return g_events ? *g_events : std::vector<Event> {};
}

extern "C" int fsync(int fd)
{
    // The real function is looked up once, on the first call. Only successful flushes are
    // recorded.
    static const auto real = Next<int (*)(int)>("fsync");
    const int result = real(fd);
    if (result == 0)
        RecordFlush(fd);
    return result;
}

extern "C" int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    const int result = real(fd);
    if (result == 0)
        RecordFlush(fd);
    return result;
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (result == 0)
        RecordRename(AT_FDCWD, from, AT_FDCWD, to);
    return result;
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = real(fromDir, from, toDir, to);
    if (result == 0)
        RecordRename(fromDir, from, toDir, to);
    return result;
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    // The flags are passed through to the C library but not recorded.
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        RecordRename(fromDir, from, toDir, to);
    return result;
}
