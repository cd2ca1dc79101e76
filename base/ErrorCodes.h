// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Result codes shared across the program.
//
// Toolkit operations answer with the toolkit codes; project, export and
// toolkit operations that fail for the user report the error codes, which
// the message box turns into message names (ErrorCodeName).

namespace ToolkitResult {
constexpr int Ok = 0;
constexpr int EntryMissing = 2;   // a named entry is not in the resource container
constexpr int BadArgument = 3;
constexpr int WindowRefused = 7;  // the window system would not create the window
} // namespace ToolkitResult

enum ErrorCode : int {
    ERR_FUNCTION_MISSING = 1,
    ERR_RESOURCE_MISSING = 2,
    ERR_WRONG_ARGUMENT = 3,
    ERR_CREATE_FIRST = 4,
    ERR_NO_TIMER = 5,
    ERR_IMAGE_LIBRARY = 6,
    ERR_CREATEWND_FAILED = 7,
    ERR_UNKNOWN = 8,
    ERR_INSUFFICIENT_MEMORY = 9,
    ERR_INSUFFICIENT_DISKSPACE = 10,
    ERR_FILE_SEEK = 11,
    ERR_FILE_WRITE = 12,
    ERR_FILE_READ = 13,
    ERR_FILE_NOTFOUND = 14,
    ERR_OPEN_FILE = 15,
    ERR_FILE_CLOSE = 16,
    ERR_FILE_FORMAT = 17,
    ERR_FILE_NAME = 18,
    ERR_WRITE_PROTECT = 19,
    ERR_INSUFFICIENT_FREE_MEMORY = 20,
};

// The message name of an error code ("ERROR_FILE_FORMAT" for 17), or null
// for a code outside 1..20.
const char* ErrorCodeName(int code);
