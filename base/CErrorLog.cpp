// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CErrorLog.h"

#include <cstdio>
#include <cstdlib>

// Echo is decided once, when Instance first builds the log; setting the variable later changes
// nothing.
CErrorLog::CErrorLog()
    : m_echo(std::getenv("VTPLUS_ERRORLOG") != nullptr)
{
}

CErrorLog& CErrorLog::Instance()
{
    static CErrorLog log;
    return log;
}

void CErrorLog::Add(std::string_view line)
{
    // Counted whether echoed or not.
    ++m_count;
    if (m_echo)
        std::fprintf(stderr, "vtplus: %.*s\n", int(line.size()), line.data());
}
