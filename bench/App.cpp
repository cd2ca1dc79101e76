// SPDX-License-Identifier: GPL-3.0-or-later
// The program's frame: start-up to the sample project's head painted (the
// real program, started as a process) beside a minimal Qt window's first
// paint (bench_MinimalWindow) in the same run, resident memory once idle,
// a room switch without a clip, and the processor time a transition clip
// takes to play.
//
// Goals on the two-core development machine: the head on screen within
// twice the minimal window's first paint, the first paint at 2x within
// 1.3 times the first paint at 1x, at most 60 MB resident with the sample
// open, a switch under 50 ms, a clip at the medium size under 20 % of one
// core.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/settings/CAppSettings.h"
#include "app/shell/CVTMainWnd.h"
#include "container/CXRFile.h"
#include "media/qt/CDSVideoPlayer.h"
#include "project/CFaceProject.h"
#include "skin/CScriptedPrompts.h"

static QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_App";
    static char* argv[] = { name, nullptr };
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

static const QString kProgram = QStringLiteral(VT_BINARY_DIR "/app/VTPlus");
static const QString kSample = QStringLiteral(VT_BINARY_DIR "/samples/sample.vtp");

static const QString kMinimal = QStringLiteral(VT_BINARY_DIR "/bench/bench_MinimalWindow");

static long long MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The environment of a start: a scratch profile, no file type registered,
// the given scale factor.
static QProcessEnvironment StartEnvironment(int scale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString scratch = QStringLiteral(VT_BINARY_DIR "/bench_app_home");
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        env.insert(QString::fromLatin1(name), scratch + QLatin1Char('/') + QLatin1String(name));
        QDir().mkpath(scratch + QLatin1Char('/') + QLatin1String(name));
    }
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    if (platform == QLatin1String("offscreen")) {
        // A screen of 800 x 600 logical pixels at every scale, as the
        // program's screen check asks (the plugin's own is 800 x 600 pixels).
        const QString config = scratch + QStringLiteral("/offscreen-%1x.json").arg(scale);
        QFile file(config);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QStringLiteral("{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                      "\"height\": %2, \"logicalDpi\": 96}]}\n")
                           .arg(800 * scale)
                           .arg(600 * scale)
                           .toUtf8());
        platform += QStringLiteral(":configfile=") + config;
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    env.insert(QStringLiteral("VTPLUS_NO_FILE_TYPE"), QStringLiteral("1"));
    return env;
}

// The microseconds from a process's start to the moment it reported on the
// line beginning with marker ("... at monotonic N us"); -1 when it did not.
static double MarkAfterStart(const QString& output, const QString& marker, long long started)
{
    static const QString clock = QStringLiteral("at monotonic ");
    const int line = output.indexOf(marker);
    const int at = line < 0 ? -1 : output.indexOf(clock, line);
    if (at < 0)
        return -1;
    return double(output.mid(at + clock.size()).section(QLatin1Char(' '), 0, 0).toLongLong() - started);
}

// Runs a program that ends by itself; its output, or empty when it failed.
static QString RunToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                        long long& started)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    started = MonotonicMicroseconds();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAll());
}

// Start-up, in turns with the minimal window: process start to the
// program's first paint and to the sample's head painted, and process start
// to the minimal window's first paint. Argument: the scale factor.
static void BM_StartupToHead(benchmark::State& state)
{
    App();
    const int scale = int(state.range(0));
    QProcessEnvironment env = StartEnvironment(scale);
    env.insert(QStringLiteral("VTPLUS_QUIT_AFTER_START"), QStringLiteral("1"));
    double minimal = 0, firstPaint = 0, head = 0;
    int runs = 0;
    for (auto _ : state) {
        long long started = 0;
        const QString small = RunToEnd(kMinimal, {}, env, started);
        const double minimalUs = MarkAfterStart(small, QStringLiteral("painted at"), started);
        const QString output = RunToEnd(kProgram, { kSample }, env, started);
        const double paintUs = MarkAfterStart(output, QStringLiteral("first paint after"), started);
        const double headUs = MarkAfterStart(output, QStringLiteral("head painted after"), started);
        if (minimalUs < 0 || paintUs < 0 || headUs < 0) {
            state.SkipWithError("a program did not start, paint and end cleanly");
            break;
        }
        minimal += minimalUs;
        firstPaint += paintUs;
        head += headUs;
        ++runs;
    }
    if (!runs)
        return;
    state.counters["minimal_window_ms"] = minimal / runs / 1000;
    state.counters["first_paint_ms"] = firstPaint / runs / 1000;
    state.counters["head_painted_ms"] = head / runs / 1000;
    state.counters["head_over_minimal"] = head / minimal;
}
BENCHMARK(BM_StartupToHead)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The start at twice the pixels beside the start at 1x, in turns: process
// start to the first paint (the skin's pictures drawn for the screen's
// ratio) and to the head painted, and their ratios. Goal: the first paint
// at 2x within 1.3 times the first paint at 1x.
static void BM_StartupAtTwiceThePixels(benchmark::State& state)
{
    App();
    double paint[2] = {}, head[2] = {};
    int runs = 0;
    for (auto _ : state) {
        for (int scale : { 1, 2 }) {
            QProcessEnvironment env = StartEnvironment(scale);
            env.insert(QStringLiteral("VTPLUS_QUIT_AFTER_START"), QStringLiteral("1"));
            long long started = 0;
            const QString output = RunToEnd(kProgram, { kSample }, env, started);
            const double paintUs = MarkAfterStart(output, QStringLiteral("first paint after"), started);
            const double headUs = MarkAfterStart(output, QStringLiteral("head painted after"), started);
            if (paintUs < 0 || headUs < 0) {
                state.SkipWithError("the program did not start, paint and end cleanly");
                return;
            }
            paint[scale - 1] += paintUs;
            head[scale - 1] += headUs;
        }
        ++runs;
    }
    if (!runs)
        return;
    state.counters["first_paint_1x_ms"] = paint[0] / runs / 1000;
    state.counters["first_paint_2x_ms"] = paint[1] / runs / 1000;
    state.counters["first_paint_2x_over_1x"] = paint[1] / paint[0];
    state.counters["head_painted_2x_over_1x"] = head[1] / head[0];
}
BENCHMARK(BM_StartupAtTwiceThePixels)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

static double ResidentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// Starts a program, waits for marker in its output, lets it rest a second
// and reads its resident memory; then ends it.
static double IdleResident(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                           const QByteArray& marker)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForStarted(10000);
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains(marker) && waited.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        output += process.readAll();
    }
    double megabytes = -1;
    if (output.contains(marker)) {
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 1000)
            process.waitForReadyRead(int(1000 - rest.elapsed()));
        megabytes = ResidentMegabytes(process.processId());
    }
    process.kill();
    process.waitForFinished(5000);
    return megabytes;
}

// Resident memory a second after the sample's head was painted, beside the
// minimal window's a second after its first paint.
static void BM_IdleMemory(benchmark::State& state)
{
    App();
    const QProcessEnvironment env = StartEnvironment(1);
    double program = 0, minimal = 0;
    for (auto _ : state) {
        program = IdleResident(kProgram, { kSample }, env, "head painted after");
        minimal = IdleResident(kMinimal, { QStringLiteral("--stay") }, env, "painted at monotonic");
        if (program < 0 || minimal < 0) {
            state.SkipWithError("a program did not come up");
            break;
        }
    }
    state.counters["program_mb"] = program;
    state.counters["minimal_window_mb"] = minimal;
}
BENCHMARK(BM_IdleMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A switch between the Head and Ziruruz rooms with the program's own
// container (the 3D window moves along), no clip.
static void BM_RoomSwitch(benchmark::State& state)
{
    App();
    CUiPrompts::Install(std::make_unique<CScriptedPrompts>());
    auto file = std::make_unique<CXRFile>();
    if (file->Open(VT_BINARY_DIR "/app/VTPlus.xrf") != CXRFile::Ok) {
        state.SkipWithError("no container");
        return;
    }
    CFaceProject project;
    project.New(0);
    project.Load(kSample.toStdString());
    CAppSettings settings;
    settings.gui.playVideo = 0;
    CVTMainWnd wnd(std::move(file), &project, &settings);
    wnd.SwitchRoom("HeadRoom");
    wnd.show();
    QApplication::processEvents();
    bool head = true;
    for (auto _ : state) {
        head = !head;
        wnd.SwitchRoom(head ? "HeadRoom" : "ZiruruzRoom");
        // Until painted: the switch as the user sees it.
        wnd.repaint();
    }
}
BENCHMARK(BM_RoomSwitch)->Unit(benchmark::kMillisecond);

static double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A 3 s clip at the medium transition size (800 x 600, 25 frames a second,
// with sound) played to its end in an 800 x 600 window: processor time as
// a share of one core.
static void BM_ClipPlayback(benchmark::State& state)
{
    App();
    const std::string clip = std::string(VT_BINARY_DIR) + "/bench_clip_med.avi";
    const std::string make = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=800x600:r=25:d=3 -f lavfi -i "
                             "sine=frequency=440:duration=3 -c:a pcm_s16le -c:v mpeg4 -q:v 4 '" + clip + "'";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("ffmpeg is needed to make the clip");
        return;
    }
    CDSVideoPlayer player;
    player.Create(CDSVideoPlayer::kChild | CDSVideoPlayer::kVisible, 0, 0, 800, 600, nullptr);
    player.show();
    double share = 0;
    for (auto _ : state) {
        if (!player.OpenAndCue(QString::fromStdString(clip))) {
            state.SkipWithError("the clip does not open");
            return;
        }
        QElapsedTimer wall;
        wall.start();
        const double cpu = CpuSeconds();
        player.PlayToEnd(10000);
        share = (CpuSeconds() - cpu) / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["cpu_share_of_one_core"] = share;
}
BENCHMARK(BM_ClipPlayback)->Unit(benchmark::kMillisecond)->Iterations(2);
