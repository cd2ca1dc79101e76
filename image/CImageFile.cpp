// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CImageFile.h"

#include "base/CFileTarget.h"
#include "image/ImageResult.h"

int CImageFile::Commit(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A zero result from CFileTarget::WriteBytes is success; any other value becomes FileWrite.
    return CFileTarget::WriteBytes(path, bytes.data(), bytes.size()) == 0 ? ImageResult::Success
                                                                          : ImageResult::FileWrite;
}
