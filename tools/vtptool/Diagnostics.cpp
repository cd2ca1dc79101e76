// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/Diagnostics.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "base/CFileFailure.h"
#include "base/CInputGuard.h"
#include "base/ErrorCodes.h"

namespace {

std::atomic<bool> s_cancelled { false };
std::atomic<int> s_signal { 0 };

void OnStopSignal(int number)
{
    s_signal = number;
    s_cancelled = true;
}

constexpr int kStopSignals[] = { SIGINT, SIGTERM, SIGHUP };

// A full disk has one status in every command, written file or standard
// output alike.
bool FullDisk(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Qt's own chatter (a missing runtime folder, a painter that could not
// start) says nothing the command's message does not say better; it is
// kept back unless VTPTOOL_QT_MESSAGES is set. Critical messages stay, in
// our form.
const char* s_command = "";

void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("VTPTOOL_QT_MESSAGES"))
        std::fprintf(stderr, "vtptool %s: %s\n", s_command, qPrintable(message));
}

} // namespace

int Diagnostics::Run(const Command& command, const CommandArgs& args)
{
    s_command = command.name;
    qInstallMessageHandler(OnQtMessage);
    // A peer that hangs up (an SMTP server, a closed pipe) is an error to
    // report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    int result = 0;
    // Whatever a command reads, no command writes over it (but where it
    // says it means to).
    const CInputGuard inputsKept;
    try {
        CFileFailure::Clear();
        result = command.run(args);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vtptool %s: failed: not enough memory\n", command.name);
        return kInternalExit;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vtptool %s: failed: %s\n", command.name, e.what());
        return kInternalExit;
    } catch (...) {
        std::fprintf(stderr, "vtptool %s: failed for an unknown reason\n", command.name);
        return kInternalExit;
    }
    // What went to standard output must have arrived: a full disk behind a
    // redirection is a failure, a closed pipe a quiet end.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        if (errno == EPIPE)
            return kClosedPipeExit;
        if (result == 0) {
            const int status = FullDisk(errno) ? ERR_INSUFFICIENT_DISKSPACE : ERR_FILE_WRITE;
            std::fprintf(stderr, "vtptool %s: writing to standard output failed: %s (result %d)\n", command.name,
                         std::strerror(errno), status);
            return status;
        }
    }
    // A command a signal cancelled ends as the signal itself would have
    // ended it.
    if (result == kClosedPipeExit || (CancelOnSignals::Signal() != 0 && result == 128 + CancelOnSignals::Signal()))
        return result;
    if (result < 0 || result > 125) {
        std::fprintf(stderr, "vtptool %s: result %d (exit status %d)\n", command.name, result, kLargeResultExit);
        return kLargeResultExit;
    }
    return result;
}

int Diagnostics::Fail(const std::string& command, const std::string& what, int result)
{
    const CFileFailure& last = CFileFailure::Last();
    if (last.result != 0) {
        std::fprintf(stderr, "vtptool %s: %s: %s (result %d)\n", command.c_str(), what.c_str(), last.Text().c_str(),
                     result);
        return result;
    }
    return Fail(command, what, Describe(result), result);
}

int Diagnostics::Fail(const std::string& command, const std::string& what, const std::string& reason, int result)
{
    std::fprintf(stderr, "vtptool %s: %s: %s (result %d)\n", command.c_str(), what.c_str(), reason.c_str(), result);
    return result;
}

int Diagnostics::WriteStandardOutput(const std::string& command, const void* data, size_t length)
{
    if ((length > 0 && std::fwrite(data, 1, length, stdout) != length) || std::fflush(stdout) != 0) {
        const int error = errno;
        std::clearerr(stdout);
        if (error == EPIPE)
            return kClosedPipeExit;
        return Fail(command, "writing to standard output failed", std::strerror(error),
                    FullDisk(error) ? ERR_INSUFFICIENT_DISKSPACE : ERR_FILE_WRITE);
    }
    return 0;
}

std::string Diagnostics::Describe(int result)
{
    switch (result) {
    case ERR_FUNCTION_MISSING: return "a needed function is missing";
    case ERR_RESOURCE_MISSING: return "a resource is missing";
    case ERR_WRONG_ARGUMENT: return "the input cannot be used";
    case ERR_CREATE_FIRST: return "nothing has been made yet";
    case ERR_NO_TIMER: return "no timer is available";
    case ERR_IMAGE_LIBRARY: return "the image could not be read or written";
    case ERR_CREATEWND_FAILED: return "no window could be made";
    case ERR_INSUFFICIENT_MEMORY:
    case ERR_INSUFFICIENT_FREE_MEMORY: return "not enough memory";
    case ERR_INSUFFICIENT_DISKSPACE: return "not enough free disk space";
    case ERR_FILE_SEEK:
    case ERR_FILE_READ: return "the file could not be read";
    case ERR_FILE_WRITE: return "the file could not be written";
    case ERR_FILE_NOTFOUND: return "no such file";
    case ERR_OPEN_FILE: return "the file could not be opened";
    case ERR_FILE_CLOSE: return "the file could not be closed";
    case ERR_FILE_FORMAT: return "the file is damaged or of another kind";
    case ERR_FILE_NAME: return "the file name cannot be used";
    case ERR_WRITE_PROTECT: return "the file or its folder is write-protected";
    default: return "failed";
    }
}

Diagnostics::CancelOnSignals::CancelOnSignals()
{
    s_cancelled = false;
    s_signal = 0;
    for (const int number : kStopSignals)
        std::signal(number, OnStopSignal);
}

Diagnostics::CancelOnSignals::~CancelOnSignals()
{
    for (const int number : kStopSignals)
        std::signal(number, SIG_DFL);
}

const std::atomic<bool>& Diagnostics::CancelOnSignals::Cancelled()
{
    return s_cancelled;
}

int Diagnostics::CancelOnSignals::Signal()
{
    return s_signal;
}
