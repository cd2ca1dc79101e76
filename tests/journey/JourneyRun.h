// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Other programs the journey runs: the readers that check each output and
// the program itself, started again as a separate process.

#include <QString>
#include <QStringList>

namespace journey {

struct RunResult {
    int status = -1; // exit code; -1 when it did not start or did not end
    QString out;
    QString err;
};

// Runs a program to its end (killed after timeoutMs) with the journey's
// environment and waits while the event loop goes on.
RunResult Run(const QString& program, const QStringList& arguments, int timeoutMs = 30000,
              const QStringList& extraEnvironment = {});

} // namespace journey
