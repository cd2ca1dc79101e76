// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saver's start-up and lifetime, per mode of the command line:
// - change password: nothing to do here (no saver password service on
//   this platform; the desktop's own lock protects the session);
// - every other mode first takes the "VULTORASCREENSAVER" lock and ends at
//   once when another instance holds it;
// - settings: the settings dialog;
// - preview: the preview window inside the given window;
// - run: the project of the settings played full-screen (or inside
//   XScreenSaver's window); the plain saver when there is no project to
//   play or the display has 8 bits per pixel or fewer.
// Needs a QApplication.

#include <QImage>

#include <memory>

#include "platform/CInstanceLock.h"
#include "saver/CSaverCommandLine.h"

class CDisplayDevice;
class CProfile;
class PreviewWindow;
class QScreen;
class QTimer;
class QWidget;
class QWindow;
class ScreenSaverProject;
class ScreenSaverWindow;
class SettingsDialog;

class CScreenSaverApp {
public:
    static constexpr const char* kLockName = "VULTORASCREENSAVER";
    static constexpr const char* kApplicationLockName = "VULTORAAPPLICATION";
    // How often a window we draw into is looked at (is it still there?).
    static constexpr int kWatchMs = 500;

    explicit CScreenSaverApp(const CSaverCommandLine& commandLine);
    ~CScreenSaverApp();
    CScreenSaverApp(const CScreenSaverApp&) = delete;
    CScreenSaverApp& operator=(const CScreenSaverApp&) = delete;

    // Sets up what the mode asks for and shows it. False when the program
    // is to end at once, with ExitCode() as its status.
    bool Start();
    // Start, then the event loop (or the dialog) until the saver ends.
    int Run();
    int ExitCode() const { return m_exitCode; }

    // What Start made (null when the mode made none).
    ScreenSaverWindow* Window() { return m_window.get(); }
    PreviewWindow* Preview() { return m_preview.get(); }
    SettingsDialog* Dialog() { return m_dialog.get(); }
    bool MainProgramRunning() const { return m_mainRunning; }

    // The screen's picture now; null (and a line in the error log) where
    // it cannot be read, as on Wayland.
    static QImage CaptureDesktop(QScreen* screen);

private:
    bool StartPreview();
    bool StartSaver();
    // Puts the widget inside the foreign window, filling it.
    bool Embed(QWidget& widget, uint64_t window);
    bool Fail(int code);

    CSaverCommandLine m_commandLine;
    CInstanceLock m_lock;
    std::unique_ptr<CProfile> m_profile;
    std::unique_ptr<CDisplayDevice> m_display;
    std::unique_ptr<ScreenSaverProject> m_project;
    std::unique_ptr<QWindow> m_foreign;
    std::unique_ptr<QTimer> m_watch;
    std::unique_ptr<ScreenSaverWindow> m_window;
    std::unique_ptr<PreviewWindow> m_preview;
    std::unique_ptr<SettingsDialog> m_dialog;
    bool m_mainRunning = false;
    int m_exitCode = 0;
};
