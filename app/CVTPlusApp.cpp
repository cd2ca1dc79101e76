#include "app/CVTPlusApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QtDebug>

#include "app/CStartupChecks.h"
#include "app/CVTMainWnd.h"
#include "app/CVTRoom.h"
#include "container/CXRFile.h"
#include "media/qt/CKXWavePlayer.h"
#include "platform/CInstanceLock.h"
#include "platform/CProfile.h"
#include "skin/CPlainPrompts.h"
#include "skin/CUiPrompts.h"

CVTPlusApp::CVTPlusApp()
{
    m_project.New(0);
}

CVTPlusApp::~CVTPlusApp()
{
    // The window (and its rooms) go before the project they show.
    m_mainWnd.reset();
}

QString CVTPlusApp::ContainerPath()
{
    const QString overridden = qEnvironmentVariable("VTPLUS_CONTAINER");
    if (!overridden.isEmpty())
        return overridden;
    return QString::fromStdString(CXRFile::PathForProgram(QCoreApplication::applicationFilePath().toStdString()));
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

bool CVTPlusApp::CheckClips()
{
    return true;
}

int CVTPlusApp::Start(const QStringList& arguments)
{
    CProfile profile;
    m_settings.Load(profile);
    m_recent.Load(profile);

    m_lock = std::make_unique<CInstanceLock>(kInstanceName);
    m_lock->TryLock();

    std::unique_ptr<CXRFile> file;
    if (!OpenContainer(file))
        return 1;
    // Until the skinned prompts are installed, messages use the container's texts.
    if (dynamic_cast<CPlainPrompts*>(&CUiPrompts::Current()))
        CUiPrompts::Install(std::make_unique<CPlainPrompts>(file.get()));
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
        profile.WriteProfileInt(QStringLiteral("GUI"), QStringLiteral("PlaySound"), 0);
    }

    if (!m_mainWnd->SwitchRoom(CVTMainWnd::kStartRoom) || !m_mainWnd->Room()) {
        if (m_mainWnd->Failed())
            return 1;
        StartupMessage(QStringLiteral("IDS_START_ROOM_FAILED"), QStringLiteral("IDS_CRITICAL_ERROR"));
        return 1;
    }
    m_mainWnd->show();
    m_mainWnd->OpenDocument(arguments.join(QLatin1Char(' ')));
    return -1;
}

void CVTPlusApp::Finish()
{
    CProfile profile;
    m_settings.Save(profile);
    m_recent.Save(profile);
    profile.Sync();
    m_mainWnd.reset();
    CKXWavePlayer::Instance().Shutdown();
    if (m_lock)
        m_lock->Unlock();
}

int CVTPlusApp::Run(const QStringList& arguments)
{
    const int early = Start(arguments);
    if (early >= 0)
        return early;
    const int code = QApplication::exec();
    Finish();
    return code;
}
