// SPDX-License-Identifier: GPL-3.0-or-later
// The program's frame: start-up to the first painted main window with the
// sample project (the real program, started as a process), a room switch
// without a clip, and the processor time a transition clip takes to play.
//
// Goals on the two-core development machine: start-up under 300 ms warm,
// a switch under 50 ms, a clip at the medium size under 20 % of one core.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/CAppSettings.h"
#include "app/CVTMainWnd.h"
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

// The whole process: start, container, checks, Head room, the sample
// loaded, first paint, exit. Reported: wall time per start, and the time
// the program itself measured from main() to its first paint.
static void BM_StartupToFirstPaint(benchmark::State& state)
{
    App();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString scratch = QStringLiteral(VT_BINARY_DIR "/bench_app_home");
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" })
        env.insert(QString::fromLatin1(name), scratch + QLatin1Char('/') + QLatin1String(name));
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" })
        QDir().mkpath(scratch + QLatin1Char('/') + QLatin1String(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")));
    env.insert(QStringLiteral("VTPLUS_QUIT_AFTER_START"), QStringLiteral("1"));
    env.insert(QStringLiteral("VTPLUS_NO_FILE_TYPE"), QStringLiteral("1"));
    double inside = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(kProgram, { kSample });
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
        const QString output = QString::fromUtf8(process.readAll());
        const int at = output.indexOf(QStringLiteral("first paint after "));
        if (at >= 0) {
            inside += output.mid(at + 18).section(QLatin1Char(' '), 0, 0).toDouble();
            ++runs;
        }
    }
    if (runs)
        state.counters["main_to_paint_ms"] = inside / runs;
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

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
