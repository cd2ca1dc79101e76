// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CFileSet.h"

int CFileSet::Add(const std::string& path, int flags)
{
    auto target = std::make_unique<CFileTarget>(path, flags);
    if (const int result = target->Open())
        return result;
    m_targets.push_back(std::move(target));
    return 0;
}

int CFileSet::AddBytes(const std::string& path, const void* data, size_t length, int flags)
{
    if (const int result = Add(path, flags))
        return result;
    return m_targets.back()->Write(data, length);
}

int CFileSet::CommitAll()
{
    for (auto& target : m_targets)
        if (const int result = target->Finish())
            return result;
    for (auto& target : m_targets)
        if (const int result = target->Commit())
            return result;
    return 0;
}
