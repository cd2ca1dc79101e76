// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ErrorCodes.h"

const char* ErrorCodeName(int code)
{
    static const char* const names[] = {
        "ERROR_FUNCTION_MISSING",
        "ERROR_RESOURCE_MISSING",
        "ERROR_WRONG_ARGUMENT",
        "ERROR_CREATE_FIRST",
        "ERROR_NO_TIMER",
        // The image library's own failures; the message box names the
        // library's code instead when it has one.
        "ERROR_LEADTOOLS",
        "ERROR_CREATEWND_FAILED",
        "ERROR_UNKNOWN",
        "ERROR_INSUFFICIENT_MEMORY",
        "ERROR_INSUFFICIENT_DISKSPACE",
        "ERROR_FILE_SEEK",
        "ERROR_FILE_WRITE",
        "ERROR_FILE_READ",
        "ERROR_FILE_NOTFOUND",
        "IDS_OPEN_FILE_ERROR",
        "ERROR_FILE_CLOSE",
        "ERROR_FILE_FORMAT",
        "ERROR_FILE_NAME",
        "ERROR_WRITE_PROTECT",
        "ERROR_INSUFFICIENT_FREE_MEMORY",
    };
    if (code < 1 || code > 20)
        return nullptr;
    return names[code - 1];
}
