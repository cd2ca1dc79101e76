// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an encoded image goes: through base/CFileTarget, so that a failed
// write leaves the earlier file as it was. The reason of a failure is kept
// by base/CFileFailure (its result says ERR_WRITE_PROTECT, a full disk, ...).

#include <cstdint>
#include <string>
#include <vector>

class CImageFile {
public:
    // ImageResult::Success or ImageResult::FileWrite.
    static int Commit(const std::string& path, const std::vector<uint8_t>& bytes);
};
