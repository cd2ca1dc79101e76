// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CVTPlusApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <chrono>
#include <functional>
#include <cstdio>
#include <ctime>

#include <malloc.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QtDebug>

#include "app/shell/CAppAccessible.h"
#include "app/look/CDialogLook.h"
#include "app/head/CHeadRoom.h"
#include "app/shell/CFileTypeRegistrar.h"
#include "app/shell/CInstanceChannel.h"
#include "app/shell/CRecoveryFile.h"
#include "app/shell/CRoomTable.h"
#include "app/shell/CStartupChecks.h"
#include "app/shell/CVTMainWnd.h"
#include "app/room/CVTRoom.h"
#include "render/qt/C3DWindow.h"
#include "app/shell/CInstallPaths.h"
#include "app/shell/CSampleOffer.h"
#include "container/CWndInfo.h"
#include "container/CXRFile.h"
#include "media/qt/CClipDecoder.h"
#include "media/qt/CKXWavePlayer.h"
#include "platform/CInstanceLock.h"
#include "platform/CProfile.h"
#include "project/CProjectPreload.h"
#include "app/files/CPreviewPrompts.h"
#include "skin/CPlainPrompts.h"
#include "skin/CSkinPrompts.h"
#include "skin/CSplashWnd.h"
#include "skin/SkinResources.h"
#include "skin/CUiPrompts.h"

// Milliseconds since the process started (the kernel's start time, in
// clock ticks since boot); -1 when it cannot be read.
static long long MillisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; the start time is
    // the 22nd field of the line, the 20th after it.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    timespec now {};
    if (fields.size() < 20 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long long ticks = fields[19].toLongLong(), perSecond = sysconf(_SC_CLK_TCK);
    return (now.tv_sec * 1000LL + now.tv_nsec / 1000000) - ticks * 1000 / perSecond;
}

// Reports when the window was first painted and when the project's head
// was first painted in the 3D window (the moment the user sees their work),
// counted from the process's start, with the monotonic clock's reading for
// benchmarks. With VTPLUS_QUIT_AFTER_START set the program ends after the
// last of them (scripts and the start-up benchmark use it).
class CStartupReport : public QObject {
public:
    explicit CStartupReport(bool quit)
        : m_quit(quit)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        if (!m_windowPainted && watched->inherits("CVTMainWnd")) {
            m_windowPainted = true;
            // A message in front (the project did not open, say) ends the wait.
            AfterPaint("first paint", !m_waitForHead || QApplication::activeModalWidget());
        } else if (m_waitForHead && !m_headPainted) {
            const auto* view = qobject_cast<C3DWindow*>(watched);
            if (view && view->HasGeometry() && view->IsRendererReady()) {
                m_headPainted = true;
                AfterPaint("head painted", true);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    // A project is being opened: the report waits for its head.
    void WaitForHead(bool wait)
    {
        m_waitForHead = wait && !m_headPainted;
        if (!m_waitForHead && m_windowPainted)
            End();
    }
    bool Done() const { return m_done; }
    // Runs then once the report is done (at once when it is).
    void WhenDone(std::function<void()> then)
    {
        if (m_done)
            QTimer::singleShot(0, qApp, std::move(then));
        else
            m_then = std::move(then);
    }
    // A dialog the first room opened (the help introduction, say) runs a
    // loop of its own: close it so the program can end.
    static void QuitSoon()
    {
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            QCoreApplication::exit(0);
        });
    }

private:
    // Once this round of painting has reached the screen.
    void AfterPaint(const char* what, bool last)
    {
        QTimer::singleShot(0, qApp, [this, what, last] {
            const long long monotonic = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now().time_since_epoch()).count();
            std::fprintf(stderr, "%s after %lld ms (at monotonic %lld us)\n", what, MillisecondsSinceProcessStart(), monotonic);
            if (last)
                End();
        });
    }
    void End()
    {
        if (m_done)
            return;
        m_done = true;
        qApp->removeEventFilter(this);
        if (m_quit)
            QuitSoon();
        else if (m_then)
            QTimer::singleShot(0, qApp, std::move(m_then));
    }

    bool m_quit;
    bool m_waitForHead = false;
    bool m_windowPainted = false;
    bool m_headPainted = false;
    bool m_done = false;
    std::function<void()> m_then;
};

void CVTPlusApp::SetUpApplication()
{
    QApplication::setOrganizationName(QString::fromUtf8(CProfile::CompanyKey));
    QApplication::setApplicationName(QString::fromUtf8(CProfile::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(VTPLUS_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);
    // Screen readers get names, roles and values for the skin's controls.
    CAppAccessible::Install();
}

void CVTPlusApp::SetWindowIcon()
{
    // The program's icon, drawn from its SVG (compiled in) at every size;
    // the SVG engine is loaded for it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/vtplus.svg")));
}

void CVTPlusApp::SetLargeBlocksDuringStart(bool starting)
{
    // glibc's bounds: blocks up to 32 MiB from the heap, whose top is then
    // kept rather than given back at each free; 128 KiB for both afterwards
    // (glibc would raise them by itself once such a block is freed, and a
    // worker thread's heap then held its pictures long after they were gone).
    constexpr int kStartBlocks = 32 * 1024 * 1024;
    constexpr int kStartTrim = 256 * 1024 * 1024;
    constexpr int kBlocks = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, starting ? kStartBlocks : kBlocks);
    mallopt(M_TRIM_THRESHOLD, starting ? kStartTrim : kBlocks);
}

CVTPlusApp::CVTPlusApp()
{
    m_project.New(0);
}

CVTPlusApp::~CVTPlusApp()
{
    // The window (and its rooms) go before the project they show; a sound
    // output still to start would tell this object about it.
    CKXWavePlayer::Instance().Shutdown();
    m_mainWnd.reset();
    m_recovery.reset();
}

// How long a second start waits for the first to take its file.
static int HandOverTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VTPLUS_HANDOVER_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : CInstanceChannel::kDefaultTimeoutMs;
}

QString CVTPlusApp::ContainerPath()
{
    const QString overridden = qEnvironmentVariable("VTPLUS_CONTAINER");
    if (!overridden.isEmpty())
        return overridden;
    return CInstallPaths::ContainerFor(QCoreApplication::applicationFilePath());
}

// A start-up message: the system message box (the skin may not exist yet)
// through the prompts, with the container's texts.
static void StartupMessage(const QString& textKey, const QString& titleKey)
{
    CUiPrompts::Error(nullptr, textKey, {}, titleKey);
}

bool CVTPlusApp::OpenContainer(std::unique_ptr<CXRFile>& file)
{
    file = std::make_unique<CXRFile>();
    if (file->Open(ContainerPath().toStdString()) == CXRFile::Ok)
        return true;
    qWarning("Resource file not found: %s", qPrintable(ContainerPath()));
    if (!qEnvironmentVariableIsSet("VTPLUS_NO_MESSAGES")) {
        QMessageBox::critical(nullptr, QStringLiteral("Vultora - Critical Error"),
                              QStringLiteral("Resource file not found. Please reinstall Vultora."));
    }
    return false;
}

bool CVTPlusApp::CheckMemory(CXRFile&)
{
    const CStartupVerdict verdict = CStartupChecks::CheckMemory(CStartupChecks::FreeBytes());
    if (!verdict.textKey.isEmpty())
        StartupMessage(verdict.textKey, verdict.titleKey);
    return verdict.proceed;
}

bool CVTPlusApp::CheckScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return true;
    const QSize size = screen->size();
    const CStartupVerdict verdict = CStartupChecks::CheckScreen(screen->depth(), size.width(), size.height());
    if (!verdict.textKey.isEmpty())
        StartupMessage(verdict.textKey, verdict.titleKey);
    return verdict.proceed;
}

QString CVTPlusApp::FindBadClip(const QString& dir, int quality)
{
    // The clips are looked at through the decoder: the first one present
    // must open and give a picture. Without any clip there is nothing to
    // play, and every switch skips its clip by itself.
    static const char kCodes[] = { 'h', 'l', 'p' };
    for (char from : kCodes) {
        for (char to : kCodes) {
            if (from == to)
                continue;
            const std::string name = CRoomTable::ClipFileName(CRoomTable::TransitionName(from, to), quality);
            const QString path = dir + QLatin1Char('/') + QString::fromStdString(name);
            if (!QFile::exists(path))
                continue;
            CClipDecoder decoder;
            QImage picture;
            int64_t time = 0;
            QByteArray sound;
            if (decoder.Open(path) && decoder.NextFrame(picture, time, sound))
                return {};
            return path;
        }
    }
    return {};
}

bool CVTPlusApp::CheckClips()
{
    if (!m_settings.gui.playVideo)
        return true;
    const QString bad = FindBadClip(CInstallPaths::ResourceDir(QCoreApplication::applicationFilePath()), m_settings.gui.videoQuality);
    if (bad.isEmpty())
        return true;
    qWarning("The transition clip %s cannot be played: transitions off", qPrintable(bad));
    StartupMessage(QStringLiteral("Install_DXM6_4_Trans"), QStringLiteral("IDS_VT_ERROR"));
    return false;
}

void CVTPlusApp::ReadFirstRoomAhead(CXRFile& file)
{
    const std::unique_ptr<CWndInfo> room = LoadSkinRecord(&file, CVTMainWnd::kStartRoom);
    if (!room || room->m_listImages.empty() || room->m_listImages[0].empty())
        return;
    // In the order they are asked for (the splash, then the room's), by the
    // names asked for at the screen's ratio (a screen at more than 1 takes
    // the double-size drawings).
    std::vector<std::string> names { kSplashPicture, room->m_listImages[0] };
    for (const std::string& stamp : CHeadRoom::StampedPictures())
        names.push_back(stamp);
    // Then each button's picture at rest (the first its record names).
    for (const std::string& record : CHeadRoom::ButtonRecords()) {
        const std::unique_ptr<CWndInfo> button = LoadSkinRecord(&file, record);
        if (button && !button->m_listImages.empty() && !button->m_listImages[0].empty())
            names.push_back(button->m_listImages[0]);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->devicePixelRatio() > 1.0) {
        for (std::string& name : names)
            name = DoubleSizeName(name);
    }
    file.ReadAhead(std::move(names));
}

void CVTPlusApp::ConnectSecondStarts()
{
    if (!m_channel)
        return;
    QObject::connect(m_channel.get(), &CInstanceChannel::OpenRequested, m_mainWnd.get(), [this](const QString& path) {
        CVTMainWnd* wnd = m_mainWnd.get();
        if (wnd->isMinimized())
            wnd->showNormal();
        wnd->raise();
        wnd->activateWindow();
        if (!path.isEmpty())
            wnd->OpenDocument(path);
    });
}

void CVTPlusApp::RegisterFileType()
{
    // The package registers the type system-wide: no per-user copies then,
    // and none left by a build tree to hide the package's.
    if (qEnvironmentVariableIsSet("VTPLUS_NO_FILE_TYPE"))
        return;
    if (CInstallPaths::SystemFileTypeInstalled()) {
        CFileTypeRegistrar(QCoreApplication::applicationFilePath(), {}, {}).RemoveStale();
        return;
    }
    std::string description;
    if (m_mainWnd->File()->LoadText("IDS_VTPLUS_DESCRIPTION", description) != CXRFile::Ok)
        description = "Vultora Project";
    QString icon;
    QFile iconFile(QCoreApplication::applicationDirPath() + QStringLiteral("/vtplus.svg"));
    if (iconFile.open(QIODevice::ReadOnly))
        icon = QString::fromUtf8(iconFile.readAll());
    CFileTypeRegistrar registrar(QCoreApplication::applicationFilePath(), icon, QString::fromStdString(description));
    const CFileTypeRegistrar::Result result = registrar.Register();
    if (result == CFileTypeRegistrar::Failed)
        qWarning("The project file type could not be registered under %s", qPrintable(registrar.DataHome()));
}

void CVTPlusApp::OfferRecovery()
{
    m_recovery = std::make_unique<CRecoveryFile>(m_project);
    m_recovery->SetRoomSource([this] { return m_mainWnd ? m_mainWnd->RoomCode() : 'h'; });
    if (m_recovery->Exists()) {
        CPromptMessage message;
        message.style = DLG_YES | DLG_NO;
        message.titleKey = QStringLiteral("IDS_WARNING");
        message.textKey = QStringLiteral("IDS_RECOVER_PROJECT");
        message.detail = m_recovery->OriginalPath();
        const bool restore = CUiPrompts::Current().Message(m_mainWnd.get(), message).result == IDYES_RESULT;
        if (restore && m_recovery->Restore()) {
            // The 3D window takes the head first; then the room the user
            // was in is made afresh, so its photos and controls are those of
            // the restored project.
            if (CVTRoom* room = m_mainWnd->Room())
                room->ShowProject();
            const CRoomKind* kind = CRoomTable::FindCode(m_recovery->Room());
            m_mainWnd->SwitchRoom(kind ? kind->name : CVTMainWnd::kStartRoom);
            if (CVTRoom* room = m_mainWnd->Room())
                room->ShowProject();
        } else {
            m_recovery->Remove();
        }
    }
    m_recovery->Start();
}

int CVTPlusApp::Start(const QStringList& arguments)
{
    const QString commandLine = arguments.join(QLatin1Char(' '));
    const bool firstStart = CSampleOffer::FirstStart();
    m_lock = std::make_unique<CInstanceLock>(kInstanceName);
    if (!m_lock->TryLock()) {
        m_lock.reset();
        // Another start runs: it takes the file and comes forward. One that
        // does not answer leaves the file to this start.
        if (CInstanceChannel::HandOver(kInstanceName, CVTMainWnd::PathOfCommandLine(commandLine), HandOverTimeoutMs()))
            return 0;
        qWarning("The running program does not answer: opening here");
    } else {
        m_channel = std::make_unique<CInstanceChannel>();
        if (!m_channel->Listen(kInstanceName))
            qWarning("Later starts cannot reach this one: %s", qPrintable(CInstanceChannel::SocketPath(kInstanceName)));
    }

    std::unique_ptr<CXRFile> file;
    if (!OpenContainer(file))
        return 1;
    // While the window is made: the first room's background (made first,
    // and its largest picture), then the project named.
    ReadFirstRoomAhead(*file);
    const QString named = CVTMainWnd::PathOfCommandLine(commandLine);
    if (!named.isEmpty())
        m_preload = std::make_unique<CProjectPreload>(named.toStdString());

    CProfile profile;
    m_settings.Load(profile);
    m_recent.Load(profile);
    // Messages from now on: the skinned message box with the container's
    // texts, file choices with previews (unless prompts of another kind, a
    // script, are in force).
    if (dynamic_cast<CPlainPrompts*>(&CUiPrompts::Current())) {
        auto skinned = std::make_unique<CSkinPrompts>(file.get());
        skinned->SetDialogLook([](QDialog& dialog) {
            CDialogLook::Apply(&dialog);
            // Wide enough for a printer's name in our font.
            if (qobject_cast<QPrintDialog*>(&dialog))
                dialog.setMinimumWidth(440);
        });
        CUiPrompts::Install(std::make_unique<CPreviewPrompts>(std::move(skinned), file.get()));
    }
    if (!CheckMemory(*file))
        return 1;

    m_mainWnd = std::make_unique<CVTMainWnd>(std::move(file), &m_project, &m_settings);
    m_mainWnd->SetRecentFiles(&m_recent);
    m_mainWnd->SetProjectPreload(m_preload.get());
    if (!CheckScreen())
        return 1;
    // Sounds are looked at once the project is on screen, clips before the
    // first one plays.
    m_mainWnd->SetTransitionsAvailable(false);

    QObject::connect(m_mainWnd.get(), &CVTMainWnd::DocumentOpened, [](const QString& path) {
        qInfo("Opened %s", qPrintable(path));
    });
    // The splash covers the making of the first room and goes as soon as
    // the room is made, so it never hides the head.
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(m_mainWnd->File(), kSplashPicture, m_mainWnd.get());
    const bool started = m_mainWnd->SwitchRoom(CVTMainWnd::kStartRoom);
    CSplashWnd::EnableSplash(false);
    if (!started || !m_mainWnd->Room()) {
        if (m_mainWnd->Failed())
            return 1;
        StartupMessage(QStringLiteral("IDS_START_ROOM_FAILED"), QStringLiteral("IDS_CRITICAL_ERROR"));
        return 1;
    }
    m_mainWnd->show();
    ConnectSecondStarts();
    // The copy of a crashed run belongs to the instance that holds the lock.
    if (m_lock)
        OfferRecovery();
    if (m_report)
        m_report->WaitForHead(QFileInfo(CVTMainWnd::PathOfCommandLine(commandLine)).isFile());
    // The project at once, without the loading animation.
    CVTRoom* room = m_mainWnd->Room();
    room->SetQuietOpening(true);
    const bool opened = m_mainWnd->OpenDocument(commandLine);
    if (m_mainWnd->Room() == room)
        room->SetQuietOpening(false);
    m_mainWnd->SetProjectPreload(nullptr);
    m_preload.reset();
    m_mainWnd->File()->EndReadAhead();
    // No head to wait for: a project that did not open, or one without one.
    const C3DWindow* view = m_mainWnd->View3D();
    if (m_report && !(opened && view && view->HasGeometry() && view->IsRendererReady()))
        m_report->WaitForHead(false);
    // What the first room does not need, after the window and the project
    // have been painted.
    if (m_report)
        m_report->WhenDone([this] { FinishStart(); });
    else
        QTimer::singleShot(0, m_mainWnd.get(), [this] { FinishStart(); });
    const QString sample = CSampleOffer::ToOffer(firstStart, commandLine, opened || (view && view->HasGeometry()),
                                                 CSampleOffer::SampleFor(QCoreApplication::applicationFilePath()));
    if (!sample.isEmpty())
        QTimer::singleShot(0, m_mainWnd.get(), [this, sample] { CSampleOffer::Offer(*m_mainWnd, sample); });
    return -1;
}

void CVTPlusApp::FinishStart()
{
    // What the start freed goes back to the system (the reading threads'
    // allocations came from heaps of their own, which keep freed memory),
    // and large blocks are mapped alone from now on.
    SetLargeBlocksDuringStart(false);
    malloc_trim(0);
    // The start has unpacked what it shows; the container's packed pages
    // are read again from the file cache when another room needs them.
    m_mainWnd->File()->ReleasePages();
    SetWindowIcon();
    // The clips are looked at before the first one would play.
    m_mainWnd->SetTransitionCheck([this] { return CheckClips(); });
    // The sound output starts with the first sound (or when the Service
    // room asks whether there is one); without one, sounds go off.
    CKXWavePlayer::Instance().StartOnFirstUse(m_mainWnd.get(), [this](const std::string& why) {
        qInfo("No sound output (%s): sounds off", why.c_str());
        m_settings.gui.playSound = 0;
        CProfile profile;
        m_settings.Save(profile, CAppSettings::Gui);
    });
    RegisterFileType();
}

void CVTPlusApp::Finish()
{
    CProfile profile;
    m_recent.Save(profile);
    profile.Sync();
    m_mainWnd.reset();
    if (m_recovery)
        m_recovery->Remove();
    CKXWavePlayer::Instance().Shutdown();
    if (m_lock)
        m_lock->Unlock();
}

int CVTPlusApp::Run(const QStringList& arguments)
{
    // Installed before start-up: the window may first be painted while a
    // project named on the command line is still being read.
    CStartupReport report(qEnvironmentVariableIsSet("VTPLUS_QUIT_AFTER_START"));
    qApp->installEventFilter(&report);
    m_report = &report;
    const int early = Start(arguments);
    if (early >= 0) {
        m_report = nullptr;
        return early;
    }
    // Painted already inside a loop of start-up's own (a message, say).
    if (report.Done() && qEnvironmentVariableIsSet("VTPLUS_QUIT_AFTER_START"))
        CStartupReport::QuitSoon();
    const int code = QApplication::exec();
    m_report = nullptr;
    Finish();
    return code;
}
