// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way an input file is read: regular files only (a FIFO, device or
// folder is refused at once, without blocking: the file is opened
// non-blocking and checked with fstat), its size checked against the limit
// of its kind before anything is read. Results are error codes
// (base/ErrorCodes.h), 0 for success; each failure is recorded with the
// file and the reason (base/CFileFailure.h). Nothing throws. Each file
// opened is an input no command may then write over (base/CInputGuard.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CInputFile {
public:
    // Limits of the kinds of input, in bytes.
    static constexpr size_t kProjectLimit = size_t(512) << 20;
    static constexpr size_t kImageLimit = size_t(256) << 20;
    static constexpr size_t kMeshLimit = size_t(512) << 20;
    static constexpr size_t kTextLimit = size_t(4) << 20;       // hints, a message body
    static constexpr size_t kAttachmentLimit = size_t(64) << 20;
    static constexpr size_t kSoundLimit = size_t(256) << 20;
    static constexpr size_t kBlockLimit = size_t(256) << 20;    // a packed block

    // The whole file into bytes (cleared first).
    static int Read(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);
    static int Read(const std::string& path, size_t limit, std::string& text);

    // Only the checks: the file exists, is regular and within the limit.
    static int Check(const std::string& path, size_t limit);
};
