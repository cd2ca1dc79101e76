// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records, while one is active, the file flushes (fsync, fdatasync) and
// renames this test program makes: the program defines those functions
// itself, so every call the libraries linked into it make passes through
// here on its way to the C library. A flush names the file by its device
// and inode, as the descriptor may have no name (an unnamed temporary).

#include <string>
#include <vector>

#include <sys/types.h>

class SyncLog {
public:
    struct Event {
        enum Kind { kFlush, kRename } kind;
        dev_t device = 0;        // kFlush: the flushed file
        ino_t inode = 0;
        bool folder = false;     // kFlush: a directory was flushed
        std::string from, to;    // kRename
    };

    SyncLog();   // starts recording
    ~SyncLog();  // stops
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    std::vector<Event> Events() const;
};
