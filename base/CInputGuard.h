// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// No command destroys what it reads. While a guard lives (vtptool holds one
// around every command), each file read as an input (through CInputFile or
// the resource container) is remembered by its device and inode, and the
// writing route (CFileTarget) refuses to write over any of them under
// whatever name it is given: the same path, a symbolic link, a hard link.
// The refusal is ERR_FILE_NAME, recorded as a file failure naming both.
// Outside a guard (the program, which saves the project it opened) nothing
// is remembered and nothing refused.

#include <string>

class CInputGuard {
public:
    CInputGuard();
    ~CInputGuard();
    CInputGuard(const CInputGuard&) = delete;
    CInputGuard& operator=(const CInputGuard&) = delete;

    // Remembers the file open on fd as the input named path.
    static void Note(const std::string& path, int fd);
    // The file at path may be written although it was read: for a command
    // whose purpose is to write its input anew (saving a project again).
    static void Allow(const std::string& path);
    // 0 when target is no remembered input (or there is no guard, or no
    // such file yet), else ERR_FILE_NAME, recorded.
    static int Check(const std::string& target);
    // Whether two names name one existing file.
    static bool SameFile(const std::string& a, const std::string& b);
};
