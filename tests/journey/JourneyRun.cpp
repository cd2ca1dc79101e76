// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/journey/JourneyRun.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/journey/JourneyDriver.h"

namespace journey {

RunResult Run(const QString& program, const QStringList& arguments, int timeoutMs, const QStringList& extraEnvironment)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : extraEnvironment) {
        // Each entry is split at its first '=': "A=b=c" sets A to "b=c".
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        environment.insert(pair.left(equals), pair.mid(equals + 1));
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunResult result;
    // A program that has not started within 10 s leaves status -1 and empty output.
    if (!process.waitForStarted(10000))
        return result;
    // The event loop goes on meanwhile: the program may be talking to us.
    const bool ended = WaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    // On timeout it is killed and its status stays -1.
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash, like a timeout, leaves status -1; output is still read.
    if (ended && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    return result;
}

} // namespace journey
