// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/qt/CScanHelper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "base/CErrorLog.h"
#include "base/ErrorCodes.h"

static QString DefaultProgram()
{
    // The executable beside the application wins, then a search of PATH. When neither exists, the
    // path beside the application is still used, so Run fails with NoHelper and a message naming
    // that path.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vtptool");
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("vtptool"));
    return found.isEmpty() ? beside : found;
}

CScanHelper::CScanHelper()
    : m_program(DefaultProgram())
    , m_leading {QStringLiteral("scan")}
{
}

void CScanHelper::SetProgram(const QString& program, const QStringList& leadingArguments)
{
    m_program = program;
    m_leading = leadingArguments;
}

const char* CScanHelper::ResultName(int result)
{
    switch (result) {
    case Ok: return "ok";
    case NoHelper: return "the scan helper could not be started";
    case NoScanner: return "no scanner is present";
    case Failed: return "the scan failed";
    case TimedOut: return "the scanner did not answer in time";
    case Cancelled: return "cancelled";
    case Crashed: return "the scanner driver crashed";
    }
    return "unknown";
}

void CScanHelper::Cancel()
{
    // Run clears m_cancel when it starts, so a Cancel before Run has no effect. m_running is set
    // only while Run waits for the child.
    m_cancel = true;
    if (m_running)
        m_running->kill();
}

int CScanHelper::Run(const QStringList& arguments, QByteArray* output)
{
    m_error.clear();
    m_cancel = false;
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(m_leading + arguments);
    // Output (the device list) is read from stdout and the message from stderr, so the two must
    // not mix.
    process.setProcessChannelMode(QProcess::SeparateChannels);

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    // The kill makes the child finish, and the finished signal then quits the loop.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        process.kill();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Other errors are followed by finished, but a child that never started sends no finished
    // signal, so the loop is quit here.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });

    process.start();
    if (!process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_program, process.errorString());
        return NoHelper;
    }
    m_running = &process;
    limit.start(m_timeLimitMs);
    // A Cancel that arrived before this point skips the wait entirely.
    if (process.state() != QProcess::NotRunning && !m_cancel) {
        // Without an application object there is no event loop to wait in
        // (the command-line tools): wait on the child directly.
        if (QCoreApplication::instance())
            loop.exec(QEventLoop::AllEvents);
        else if (!process.waitForFinished(m_timeLimitMs))
            timedOut = true;
    }
    m_running = nullptr;
    limit.stop();
    // A child still running (after a cancel, or a timeout without an event loop) is killed and
    // given up to 5 s to end before the QProcess goes away.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }

    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (output)
        *output = process.readAllStandardOutput();
    // Cancellation is checked before the crash test because the kill it causes ends the child
    // abnormally. Precedence is cancel, then timeout, then crash, then exit code.
    if (m_cancel) {
        m_error = QStringLiteral("the scan was cancelled");
        return Cancelled;
    }
    if (timedOut) {
        // For example, a limit of 90000 ms reads as "90 s".
        m_error = QStringLiteral("the scanner did not answer within %1 s; its driver was stopped").arg(m_timeLimitMs / 1000.0);
        return TimedOut;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        m_error = QStringLiteral("the scanner driver crashed") + (said.isEmpty() ? QString() : ": " + said);
        return Crashed;
    }
    m_error = said;
    // Exit code ERR_UNKNOWN means no scanner was found. Any other nonzero code is Failed, with the
    // helper's stderr text as the message.
    switch (process.exitCode()) {
    case 0: return Ok;
    case ERR_UNKNOWN: return NoScanner;
    default: return Failed;
    }
}

int CScanHelper::ListDevices(std::vector<CSaneDevice>& devices)
{
    devices.clear();
    QByteArray output;
    const int result = Run({QStringLiteral("--list")}, &output);
    // The helper ends with 8 when the list is empty.
    if (result == NoScanner)
        return Ok;
    if (result != Ok)
        return result;
    // One line per device: name, tab, "vendor model (type)".
    for (const QByteArray& line : output.split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        CSaneDevice d;
        d.name = line.left(tab).toStdString();
        const QString rest = QString::fromUtf8(line.mid(tab + 1));
        // The last '(' is used, so parentheses inside the model name stay in the label.
        const int open = rest.lastIndexOf('(');
        const QString label = open > 0 ? rest.left(open).trimmed() : rest.trimmed();
        d.type = open > 0 ? rest.mid(open + 1).chopped(rest.endsWith(')') ? 1 : 0).toStdString() : std::string();
        const int space = label.indexOf(' ');
        d.vendor = (space > 0 ? label.left(space) : label).toStdString();
        d.model = space > 0 ? label.mid(space + 1).toStdString() : std::string();
        devices.push_back(d);
    }
    return Ok;
}

int CScanHelper::Acquire(const std::string& device, const CSaneSource::Settings& settings, CKXDib& target)
{
    QTemporaryDir dir; // private (mode 0700), removed on every way out
    if (!dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + dir.errorString();
        return Failed;
    }
    const QString out = dir.filePath(QStringLiteral("scan.bmp"));
    QStringList args;
    // With no device named, the helper picks the scanner itself.
    if (!device.empty())
        args << QStringLiteral("--device") << QString::fromStdString(device);
    args << QStringLiteral("--dpi") << QString::number(settings.dpi);
    if (!settings.colour)
        args << QStringLiteral("--gray");
    for (const auto& [name, value] : settings.options)
        args << QStringLiteral("--option") << QString::fromStdString(name + "=" + value);
    // The output file comes last, after all options.
    args << out;
    const int result = Run(args, nullptr);
    if (result != Ok) {
        CErrorLog::Instance().Add("scanner " + device + ": " + m_error.toStdString());
        return result;
    }
    CBitmapLoader loader;
    CKXDib picture;
    // The scan is read back through the normal file loader into a local image, so target is
    // replaced only when that succeeds.
    if (loader.Load(out.toStdString(), &picture) != 0) {
        m_error = QStringLiteral("the scanned picture could not be read back");
        return Failed;
    }
    target = std::move(picture);
    return Ok;
}
