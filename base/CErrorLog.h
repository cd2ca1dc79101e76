// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide error log. Exception handlers in image loading and
// processing hand it one-line texts; it keeps nothing. With VTPLUS_ERRORLOG
// set in the environment the lines go to standard error, for debugging.

#include <atomic>
#include <string_view>

class CErrorLog {
public:
    // Header of a session, as a log file would begin.
    static constexpr const char* HeaderFormat = "New Session Started : %s;\r\nTIME;MESSAGE";

    static CErrorLog& Instance();

    void Add(std::string_view line);
    // Lines handed over since start; lets tests see that a handler reported.
    unsigned long Count() const { return m_count; }

private:
    CErrorLog();

    bool m_echo = false;
    std::atomic<unsigned long> m_count { 0 };
};
