// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CVTPlusApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QtDebug>

#include "app/CDialogLook.h"
#include "app/CFileTypeRegistrar.h"
#include "app/CInstanceChannel.h"
#include "app/CRecoveryFile.h"
#include "app/CRoomTable.h"
#include "app/CStartupChecks.h"
#include "app/CVTMainWnd.h"
#include "app/CVTRoom.h"
#include "app/CInstallPaths.h"
#include "container/CXRFile.h"
#include "media/qt/CClipDecoder.h"
#include "media/qt/CKXWavePlayer.h"
#include "platform/CInstanceLock.h"
#include "platform/CProfile.h"
#include "app/CPreviewPrompts.h"
#include "skin/CPlainPrompts.h"
#include "skin/CSkinPrompts.h"
#include "skin/CSplashWnd.h"
#include "skin/CUiPrompts.h"

void CVTPlusApp::SetUpApplication()
{
    QApplication::setOrganizationName(QString::fromUtf8(CProfile::CompanyKey));
    QApplication::setApplicationName(QString::fromUtf8(CProfile::ApplicationTitle));
    QApplication::setQuitOnLastWindowClosed(true);
    // The icon beside the program in the build tree, the theme's once installed.
    const QString beside = QApplication::applicationDirPath() + QStringLiteral("/vtplus.svg");
    QApplication::setWindowIcon(QFileInfo::exists(beside) ? QIcon(beside) : QIcon::fromTheme(QStringLiteral("vtplus")));
}

CVTPlusApp::CVTPlusApp()
{
    m_project.New(0);
}

CVTPlusApp::~CVTPlusApp()
{
    // The window (and its rooms) go before the project they show.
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
    // The package registers the type system-wide: no per-user copies then.
    if (qEnvironmentVariableIsSet("VTPLUS_NO_FILE_TYPE") || CInstallPaths::SystemFileTypeInstalled())
        return;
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
    if (m_recovery->Exists()) {
        CPromptMessage message;
        message.style = DLG_YES | DLG_NO;
        message.titleKey = QStringLiteral("IDS_WARNING");
        message.textKey = QStringLiteral("IDS_RECOVER_PROJECT");
        message.detail = m_recovery->OriginalPath();
        const bool restore = CUiPrompts::Current().Message(m_mainWnd.get(), message).result == IDYES_RESULT;
        if (restore && m_recovery->Restore()) {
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

    CProfile profile;
    m_settings.Load(profile);
    m_recent.Load(profile);

    std::unique_ptr<CXRFile> file;
    if (!OpenContainer(file))
        return 1;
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
    if (!CheckScreen())
        return 1;
    m_mainWnd->SetTransitionsAvailable(CheckClips());
    if (!CKXWavePlayer::Instance().Init(m_mainWnd.get())) {
        qInfo("No sound output (%s): sounds off", CKXWavePlayer::Instance().LastError().c_str());
        m_settings.gui.playSound = 0;
        m_settings.Save(profile, CAppSettings::Gui);
    }

    QObject::connect(m_mainWnd.get(), &CVTMainWnd::DocumentOpened, [](const QString& path) {
        qInfo("Opened %s", qPrintable(path));
    });
    // The splash covers the making of the first room.
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(m_mainWnd->File(), "AboutBmp", m_mainWnd.get());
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
    RegisterFileType();
    // The copy of a crashed run belongs to the instance that holds the lock.
    if (m_lock)
        OfferRecovery();
    m_mainWnd->OpenDocument(commandLine);
    return -1;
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

// With VTPLUS_QUIT_AFTER_START set the program ends as soon as its window
// has been painted once, saying after how long (scripts and the start-up
// benchmark use it).
class CQuitAfterPaint : public QObject {
public:
    explicit CQuitAfterPaint(QElapsedTimer started)
        : m_started(started)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done && watched->inherits("CVTMainWnd")) {
            m_done = true;
            std::fprintf(stderr, "first paint after %lld ms\n", static_cast<long long>(m_started.elapsed()));
            QuitSoon();
        }
        return QObject::eventFilter(watched, event);
    }
    bool Done() const { return m_done; }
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
    QElapsedTimer m_started;
    bool m_done = false;
};

int CVTPlusApp::Run(const QStringList& arguments)
{
    QElapsedTimer started;
    started.start();
    // Installed before start-up: the window may first be painted while a
    // project named on the command line is still being read.
    CQuitAfterPaint quitAfterPaint(started);
    const bool quitAfterStart = qEnvironmentVariableIsSet("VTPLUS_QUIT_AFTER_START");
    if (quitAfterStart)
        qApp->installEventFilter(&quitAfterPaint);
    const int early = Start(arguments);
    if (early >= 0)
        return early;
    if (quitAfterStart && quitAfterPaint.Done())
        CQuitAfterPaint::QuitSoon();
    const int code = QApplication::exec();
    Finish();
    return code;
}
