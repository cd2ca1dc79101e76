#pragma once
// Where a saved project or an export lands: the checks made before anything
// is written, and the write itself, which goes to a new file beside the
// target and is renamed over it only once complete and synced, so a failed
// save never leaves a truncated file nor destroys an earlier one. Results
// are error codes (model/ErrorCodes.h), 0 for success.

#include <cstddef>
#include <functional>
#include <string>

class CFileTarget {
public:
    // Exports refuse a drive with this many free bytes or fewer.
    static constexpr unsigned long long kMinFreeBytes = 2000000;

    // ERR_WRITE_PROTECT when the target's directory will not take a new
    // file, else ERR_INSUFFICIENT_DISKSPACE when it has minFree bytes or
    // fewer, else 0.
    static int Check(const std::string& path, unsigned long long minFree = kMinFreeBytes);

    // Calls write with the name of a fresh file beside the target; when it
    // returns true the file is synced and renamed over the target, and the
    // directory synced (a symbolic link is followed, an existing target
    // keeps its permissions).
    // ERR_WRITE_PROTECT when no such file can be made, ERR_FILE_WRITE when
    // write fails or the file cannot be completed; nothing is left behind.
    static int WriteVia(const std::string& path, const std::function<bool(const std::string& temporary)>& write);
    // The same for bytes already in memory.
    static int WriteBytes(const std::string& path, const void* data, size_t length);
};
