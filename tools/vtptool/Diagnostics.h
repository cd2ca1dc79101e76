// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How vtptool reports a failure and ends: one message form,
// "vtptool COMMAND: what failed: file: the system's reason (result N)",
// exit statuses below 126 (the shell keeps 126 and above for "cannot run"
// and signals) except the two that stand for a signal: 141 for a closed
// pipe, 128 + N for work signal N cancelled; no exception reaching main,
// and SIGINT, SIGTERM and SIGHUP ending long work the same clean way.

#include <atomic>
#include <string>

#include "tools/vtptool/Commands.h"

class Diagnostics {
public:
    // Exit status for results above 125 (the full result is printed).
    static constexpr int kLargeResultExit = 100;
    // Exit status when a command threw.
    static constexpr int kInternalExit = 70;

    // Runs a command: catches what it throws, says what failed, and turns
    // its result into an exit status.
    static int Run(const Command& command, const CommandArgs& args);

    // Prints "vtptool COMMAND: WHAT: file: reason (result N)" to stderr,
    // the file and reason from the last recorded file failure when there is
    // one, else a plain description of result; answers result.
    static int Fail(const std::string& command, const std::string& what, int result);
    // The same with a reason the caller knows.
    static int Fail(const std::string& command, const std::string& what, const std::string& reason, int result);

    // Writes bytes to standard output. A reader that went away (a closed
    // pipe) ends the command quietly with kClosedPipeExit, as the shell's
    // own tools end; a full disk answers ERR_INSUFFICIENT_DISKSPACE, any
    // other failure ERR_FILE_WRITE, each after saying so.
    static int WriteStandardOutput(const std::string& command, const void* data, size_t length);
    // The status of a command ended by a closed pipe (128 + SIGPIPE).
    static constexpr int kClosedPipeExit = 141;

    // Words for an error code (base/ErrorCodes.h), never its constant name.
    static std::string Describe(int result);

    // While one of these lives, SIGINT, SIGTERM and SIGHUP set Cancelled()
    // instead of ending the process; work polls it and stops cleanly.
    class CancelOnSignals {
    public:
        CancelOnSignals();
        ~CancelOnSignals();
        CancelOnSignals(const CancelOnSignals&) = delete;
        CancelOnSignals& operator=(const CancelOnSignals&) = delete;
        static const std::atomic<bool>& Cancelled();
        // The signal that asked to stop, 0 when none.
        static int Signal();
    };
};
