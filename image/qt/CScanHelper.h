// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scanning in a child process. SANE backends run inside the process that
// calls them; one that hangs or crashes (the test backend can deadlock in
// its own cancel) would take the program with it. The scan runs instead in
// the helper program ("vtptool scan"), which writes the picture to a file
// in a private temporary directory; the child is given a time limit and
// can be cancelled, and is killed in both cases.
//
// Acquire and ListDevices wait in a local event loop, so a dialog stays
// responsive and its Cancel button can call Cancel().

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "image/CSaneSource.h"

class CKXDib;
class QProcess;

class CScanHelper {
public:
    enum Result {
        Ok = 0,
        NoHelper,  // the helper program could not be started
        NoScanner, // no scanner is present
        Failed,    // the scan failed (jam, no paper, an option refused ...)
        TimedOut,  // the helper did not finish within the limit and was killed
        Cancelled, // Cancel() was called; the helper was killed
        Crashed,   // the helper ended abnormally
    };

    static constexpr int kDefaultTimeLimitMs = 120000;

    // The helper is "vtptool scan", next to this program's executable.
    CScanHelper();

    void SetProgram(const QString& program, const QStringList& leadingArguments = {});
    void SetTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }

    // One picture from the device (empty: the profile's choice, else the
    // first present) into target (replaced only on success).
    int Acquire(const std::string& device, const CSaneSource::Settings& settings, CKXDib& target);
    // The scanners present (an empty list with Ok when there are none).
    int ListDevices(std::vector<CSaneDevice>& devices);
    // Ends a running Acquire or ListDevices (callable from a slot while
    // they wait).
    void Cancel();

    // What went wrong, for the error log and the message box.
    const QString& LastError() const { return m_error; }
    static const char* ResultName(int result);

private:
    int Run(const QStringList& arguments, QByteArray* output);

    QString m_program;
    QStringList m_leading;
    int m_timeLimitMs = kDefaultTimeLimitMs;
    bool m_cancel = false;
    QProcess* m_running = nullptr; // the child while Run waits, not owned
    QString m_error;
};
