// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What went wrong with the last file read or write on this thread: the
// result code, the file, and the system's reason, kept the way errno is so
// that a caller several layers up (a tool's main, a message box) can say
// "what failed: file: reason" without every layer passing it along.

#include <string>

class CFileFailure {
public:
    int result = 0;      // an error code (base/ErrorCodes.h)
    std::string file;
    std::string reason;  // the system's words ("No space left on device")

    // "file: reason", or the reason alone when no file is known.
    std::string Text() const;

    // The last failure recorded on this thread (result 0 when none).
    static const CFileFailure& Last();
    // Records a failure and answers its result, so that a caller can write
    // `return CFileFailure::Record(...)`.
    static int Record(int result, const std::string& file, const std::string& reason);
    // The same with the reason of a system error number.
    static int RecordErrno(int result, const std::string& file, int error);
    static void Clear();
};
