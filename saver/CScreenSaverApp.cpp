// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/CScreenSaverApp.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include "base/CErrorLog.h"
#include "platform/CProfile.h"
#include "platform/CX11Window.h"
#include "render/CDisplayDevice.h"
#include "saver/CSaverLogo.h"
#include "saver/CSaverSettings.h"
#include "saver/PreviewWindow.h"
#include "saver/ScreenSaverProject.h"
#include "saver/ScreenSaverWindow.h"
#include "saver/SettingsDialog.h"

namespace {

void Say(const char* text)
{
    // Every message goes both to the error log and to stderr, with the program's prefix.
    CErrorLog::Instance().Add(text);
    std::fprintf(stderr, "VultoraSaver: %s\n", text);
}

} // namespace

CScreenSaverApp::CScreenSaverApp(const CSaverCommandLine& commandLine)
    : m_commandLine(commandLine)
    , m_lock(kLockName)
{
}

// The watch timer goes first because its lambda refers to this object and to the embedded widget,
// and it must not fire on a half-destroyed window.
CScreenSaverApp::~CScreenSaverApp()
{
    // Windows before the project and display they borrow; the foreign
    // window wrapper last, after our child has left it.
    m_watch.reset();
    m_window.reset();
    m_preview.reset();
    m_dialog.reset();
    m_project.reset();
    m_display.reset();
    m_foreign.reset();
}

bool CScreenSaverApp::Fail(int code)
{
    // Records the process status and returns false, so that callers can end with "return
    // Fail(code)".
    m_exitCode = code;
    return false;
}

bool CScreenSaverApp::Start()
{
    using Mode = CSaverCommandLine::Mode;
    // Change password is checked before the lock is taken and ends with status 0.
    if (m_commandLine.GetMode() == Mode::ChangePassword)
        return Fail(0);
    if (!m_lock.TryLock())
        return Fail(0);  // another instance runs: end silently
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(CSaverLogo::Image())));
    // The profile is created only once the lock is held, and before the mode is dispatched,
    // because every mode below reads it.
    m_profile = std::make_unique<CProfile>(QString::fromUtf8(CProfile::ScreenSaverTitle));
    switch (m_commandLine.GetMode()) {
    case Mode::Preview:
        return StartPreview();
    case Mode::Run:
        return StartSaver();
    // Every remaining mode lands here. The dialog is only created here; Run executes it.
    default:
        m_dialog = std::make_unique<SettingsDialog>(*m_profile);
        return true;
    }
}

int CScreenSaverApp::Run()
{
    if (!Start())
        return m_exitCode;
    if (m_dialog) {
        // The dialog runs its own modal loop. The status is 0 whether it was accepted or
        // cancelled.
        m_dialog->exec();
        return 0;
    }
    // The preview and the saver run until the watch timer calls exit or the application quits.
    return QApplication::exec();
}

QImage CScreenSaverApp::CaptureDesktop(QScreen* screen)
{
    // startsWith also matches platform names that carry a suffix after "wayland".
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        Say("the desktop cannot be read under Wayland; black background");
        return QImage();
    }
    // A null screen gives a null pixmap, so it takes the same black-background path as a failed
    // grab.
    const QPixmap grabbed = screen ? screen->grabWindow(0) : QPixmap();
    if (grabbed.isNull()) {
        Say("the desktop could not be captured; black background");
        return QImage();
    }
    return grabbed.toImage();
}

bool CScreenSaverApp::Embed(QWidget& widget, uint64_t window)
{
    // An empty size from CX11Window::Size is taken to mean the window no longer exists. The same
    // test later ends the program.
    const QSize size = CX11Window::Size(window);
    if (size.isEmpty()) {
        std::fprintf(stderr, "VultoraSaver: there is no window 0x%llx to draw into\n", (unsigned long long)window);
        return false;
    }
    // m_foreign owns the Qt wrapper around the foreign window, not the window itself. The
    // destructor drops it last.
    m_foreign.reset(QWindow::fromWinId(WId(window)));
    if (!m_foreign)
        return false;
    // Forcing a native window and calling winId() creates the widget's QWindow now. Without this,
    // windowHandle() could be null when it is reparented below.
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.winId();
    widget.windowHandle()->setParent(m_foreign.get());
    widget.setGeometry(QRect(QPoint(0, 0), size));

    // The owner of the window ends us by closing it; a preview follows its
    // size (the saver's renderer keeps the size it started with).
    m_watch = std::make_unique<QTimer>();
    m_watch->setInterval(kWatchMs);
    // Every kWatchMs the foreign window is looked at. If it is gone, the program exits with 0.
    // Only a preview follows a new size: an owner that shrinks its window to 200 x 150 gets the
    // preview resized within half a second.
    QObject::connect(m_watch.get(), &QTimer::timeout, m_watch.get(), [this, &widget, window] {
        const QSize now = CX11Window::Size(window);
        if (now.isEmpty())
            QCoreApplication::exit(0);
        else if (m_preview && now != widget.size())
            widget.resize(now);
    });
    m_watch->start();
    return true;
}

bool CScreenSaverApp::StartPreview()
{
    m_preview = std::make_unique<PreviewWindow>();
    // A window of 0 means none was given on the command line.
    if (m_commandLine.GetWindow() == 0) {
        // No window to sit in: a small window of its own, to look at.
        m_preview->resize(320, 240);
    } else if (!Embed(*m_preview, m_commandLine.GetWindow())) {
        // A failed embed drops the preview and ends the program with status 1.
        m_preview.reset();
        return Fail(1);
    }
    m_preview->show();
    return true;
}

bool CScreenSaverApp::StartSaver()
{
    // The main program is detected by its own instance lock. The answer turns hardware
    // acceleration off in ApplyTo.
    m_mainRunning = CInstanceLock::IsHeldElsewhere(kApplicationLockName);
    QScreen* screen = QGuiApplication::primaryScreen();
    const CSaverSettings settings = CSaverSettings::Read(*m_profile, CSaverSettings::Defaults::Running);
    // The display device makes its memory check now, at start.
    m_display = std::make_unique<CDisplayDevice>();
    // The renderer settings must be in place before StartAnimation creates a renderer on this
    // display.
    settings.ApplyTo(*m_display, *m_profile, m_mainRunning);

    // The screen is read before our window covers it.
    const bool embedded = m_commandLine.IsEmbedded();
    QImage desktop;
    // With a clear background the screen is not read at all, so no capture message is logged.
    if (!settings.clearBackground)
        desktop = CaptureDesktop(screen);

    m_window = std::make_unique<ScreenSaverWindow>();
    m_window->setWindowTitle(QString::fromUtf8(CProfile::ScreenSaverTitle));
    if (embedded) {
        // XScreenSaver watches input and ends us itself.
        m_window->SetEndsOnInput(false);
        // As with the preview, a foreign window that cannot be used ends the program with status
        // 1.
        if (!Embed(*m_window, m_commandLine.GetWindow())) {
            m_window.reset();
            return Fail(1);
        }
    } else {
        m_window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Without a primary screen, the window falls back to 800 x 600 at the origin.
        m_window->setGeometry(screen ? screen->geometry() : QRect(0, 0, 800, 600));
    }
    m_window->SetClearBackground(settings.clearBackground);
    // A null picture, from a skipped or failed capture, leaves the background black.
    m_window->SetDesktopPicture(desktop);

    // With no screen the depth is taken as 32. A depth of 8 or less skips the project, which
    // leaves the plain saver with its logo.
    const int depth = screen ? screen->depth() : 32;
    // A project named on the command line plays instead of the configured one.
    const std::string projectPath = !m_commandLine.GetProject().empty()
        ? m_commandLine.GetProject() : QFile::encodeName(settings.projectPath).toStdString();
    if (depth > 8 && !projectPath.empty()) {
        m_project = std::make_unique<ScreenSaverProject>();
        // A failed load drops the project and leaves the plain saver. A failed renderer keeps the
        // project, and the window then stays black.
        if (m_project->Load(projectPath)) {
            if (!m_window->StartAnimation(*m_project, m_display.get()))
                Say("the renderer could not be started");
        } else {
            Say("the project cannot be played; plain saver");
            m_project.reset();
        }
    }

    if (embedded) {
        // An embedded window is shown without grabs, since input there is not the saver's to take.
        m_window->show();
    } else {
        m_window->showFullScreen();
        m_window->raise();
        m_window->activateWindow();
        m_window->setFocus();
        // Input reaches the saver whatever else has the focus.
        m_window->grabKeyboard();
        // The grabs come after showFullScreen, because only a visible widget can grab mouse and
        // keyboard input.
        m_window->grabMouse();
    }
    return true;
}
