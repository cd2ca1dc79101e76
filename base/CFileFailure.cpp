// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CFileFailure.h"

#include <cstring>

namespace {

CFileFailure& Slot()
{
    // One per thread, like errno: the video writer's second thread keeps
    // its own.
    static thread_local CFileFailure last;
    return last;
}

} // namespace

std::string CFileFailure::Text() const
{
    return file.empty() ? reason : file + ": " + reason;
}

const CFileFailure& CFileFailure::Last()
{
    return Slot();
}

int CFileFailure::Record(int result, const std::string& file, const std::string& reason)
{
    CFileFailure& last = Slot();
    last.result = result;
    last.file = file;
    last.reason = reason;
    return result;
}

int CFileFailure::RecordErrno(int result, const std::string& file, int error)
{
    return Record(result, file, std::strerror(error));
}

void CFileFailure::Clear()
{
    Slot() = CFileFailure();
}
