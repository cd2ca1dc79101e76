// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: start-up checks in order, the main window, the current
// project, the settings and the recent files, the single-instance lock.
// One object, made by main() after the QApplication.

#include <QString>
#include <QStringList>

#include <memory>

#include "app/settings/CAppSettings.h"
#include "app/settings/CRecentFiles.h"
#include "project/CFaceProject.h"

class CInstanceChannel;
class CInstanceLock;
class CProjectPreload;
class CRecoveryFile;
class CVTMainWnd;
class CXRFile;

class CStartupReport;

class CVTPlusApp {
public:
    static constexpr const char* kInstanceName = "VULTORAAPPLICATION";
    // The container's picture of the splash and the about box.
    static constexpr const char* kSplashPicture = "AboutBmp";

    // The application object's names (the profile's company and title), its
    // version and its end with the last window. Called once after the
    // QApplication is made, before the CVTPlusApp.
    static void SetUpApplication();
    // The program's icon for its windows (the start sets it once the head is
    // on screen).
    static void SetWindowIcon();
    // Where large blocks of memory come from. While the program starts
    // (starting true) they come from the heap, so a block freed (a picture's
    // unpacked bytes, a scratch copy, the splash) is used again by the next
    // one instead of fresh pages being mapped, each of which costs a fault;
    // afterwards each is mapped alone and given back when freed.
    static void SetLargeBlocksDuringStart(bool starting);

    CVTPlusApp();
    ~CVTPlusApp();

    // Starts the program with its arguments (without the program name):
    // the checks, the main window, the first room, the project named.
    // Returns the exit code when the program must not go on, -1 when the
    // main window is up and the event loop should run.
    int Start(const QStringList& arguments);
    // Start, then the event loop, then the clean-up. The exit code.
    int Run(const QStringList& arguments);
    // The clean end: settings and recent files stored, the window closed,
    // the recovery copy removed, the lock given back.
    void Finish();

    CVTMainWnd* MainWnd() const { return m_mainWnd.get(); }
    CFaceProject& Project() { return m_project; }
    CAppSettings& Settings() { return m_settings; }
    CRecentFiles& Recent() { return m_recent; }

    // The first transition clip in dir (for the quality) that is there but
    // gives no picture; empty when every clip present plays.
    static QString FindBadClip(const QString& dir, int quality);
    // The container beside the program (VTPLUS_CONTAINER overrides it).
    static QString ContainerPath();

private:
    bool OpenContainer(std::unique_ptr<CXRFile>& file);
    bool CheckMemory(CXRFile& file);
    bool CheckScreen();
    bool CheckClips();
    // Starts reading what the start shows first on a thread of its own: the
    // splash picture, the first room's background, its stamps and its
    // buttons' pictures at rest.
    static void ReadFirstRoomAhead(CXRFile& file);
    void ConnectSecondStarts();
    void RegisterFileType();
    void OfferRecovery();
    // The start's second half: clips, sounds, the file type.
    void FinishStart();

    CFaceProject m_project;
    CAppSettings m_settings;
    CRecentFiles m_recent;
    std::unique_ptr<CInstanceLock> m_lock;
    std::unique_ptr<CInstanceChannel> m_channel;
    std::unique_ptr<CRecoveryFile> m_recovery;
    std::unique_ptr<CProjectPreload> m_preload;  // during the start
    std::unique_ptr<CVTMainWnd> m_mainWnd;
    CStartupReport* m_report = nullptr;  // while Run runs
};
