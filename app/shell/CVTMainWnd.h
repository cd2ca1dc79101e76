// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: a borderless 800 x 600 top-level window centred on the
// screen, the skin root of everything inside it. It owns the resource
// container, the display device, the current room and the shared 3D window,
// which moves into each room (hidden in the Service room).
//
// Rooms switch by posting CTSwitchRoomEvent to this window. A switch makes
// the new room first and drops the old one only when that worked.

#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "app/room/CRoomContext.h"
#include "app/room/CRoomHost.h"
#include "skin/CTRootWnd.h"

class C3DWindow;
class CDisplayDevice;
class CStatusLine;
class CRecentFiles;
struct CRoomKind;
class CVTRoom;
class CXRFile;

class CVTMainWnd : public CTRootWnd, public CRoomHost {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr const char* kStartRoom = "HeadRoom";

    // The window takes the opened container; project and settings belong to
    // the application and outlive the window.
    CVTMainWnd(std::unique_ptr<CXRFile> file, CFaceProject* project, CAppSettings* settings);
    ~CVTMainWnd() override;

    // Makes and shows the named room. False (the present room kept) for an
    // unknown name or a room that could not be made.
    virtual bool SwitchRoom(const std::string& name);
    // Opens the project a command line names (a path, perhaps in double
    // quotes) in the Head room. False when nothing was opened.
    virtual bool OpenDocument(const QString& commandLine);
    // The path of a command line: empty for two characters or fewer; a
    // leading double quote is dropped with its closing one when present.
    static QString PathOfCommandLine(const QString& commandLine);

    CVTRoom* Room() const { return m_room.get(); }
    // The line in the bottom strip that says what was just done.
    CStatusLine* Status() const override { return m_status.get(); }
    // The project keys of every room: Ctrl+S, Ctrl+Shift+S, Ctrl+O, Ctrl+N
    // and Ctrl+Q (which asks, as closing does).
    enum class ProjectCommand { kSave, kSaveAs, kOpen, kNew, kQuit };
    void RunProjectCommand(ProjectCommand command);
    // The room a switch asked for during a transition; it is made once the
    // one under way is done. Empty when none waits.
    const std::string& PendingRoom() const { return m_pendingRoom; }
    C3DWindow* View3D() const { return m_view3D.get(); }
    CViewTexture* ViewTexture() const { return m_viewTexture.get(); }
    CXRFile* File() const { return m_file.get(); }
    char RoomCode() const { return m_code; }
    CRecentFiles* RecentFiles() const override { return m_recent; }
    void SetRecentFiles(CRecentFiles* recent) { m_recent = recent; }
    // The project file named at start-up, read already or being read: the
    // Head room takes it from there instead of reading it again.
    void SetProjectPreload(CProjectPreload* preload) { m_context.preload = preload; }

    // Makes the room object of a kind; replaceable for tests.
    using RoomMaker = std::function<std::unique_ptr<CVTRoom>(const CRoomKind&, const CRoomContext&)>;
    void SetRoomMaker(RoomMaker maker) { m_roomMaker = std::move(maker); }

    // Transition clips are played only when the start-up checks allow.
    void SetTransitionsAvailable(bool available) { m_transitionsAvailable = available; }
    bool TransitionsAvailable() const { return m_transitionsAvailable; }
    // Transitions are available unless check, asked once before the first
    // clip would play, says no. Looking at a clip loads the clip decoder,
    // which a run that never switches rooms does without.
    void SetTransitionCheck(std::function<bool()> check)
    {
        m_transitionCheck = std::move(check);
        m_transitionsAvailable = true;
    }
    // Where the clips lie (the program's folder).
    void SetClipDirectory(const QString& dir) { m_clipDir = dir; }
    // Plays a clip over the room's rectangle to its end; false when it did
    // not play. Replaceable for tests; the default uses the clip player.
    using ClipHook = std::function<bool(const QString& path)>;
    void SetClipHook(ClipHook hook) { m_clipHook = std::move(hook); }
    // The path of the clip between two rooms for the present settings, or
    // empty when clips are off.
    QString TransitionClipPath(char from, char to) const;

    void Minimize() override;
    // F1: the current room's help overlay.
    void ShowHelpOverlay() override;
    // Posts the switch, so it runs once the present event is done.
    void RequestRoom(const std::string& roomName) override;
    void CloseWindow() override { close(); }
    // Ctrl+U: recompose the whole room.
    void RecomposeRoom();
    // Centres the window on its screen; true when the screen holds it.
    bool CenterOnScreen();
    // Set when the renderer could not start: the program must end with 1.
    bool Failed() const { return m_failed; }

signals:
    // After the room changed (tests and the benchmark wait for it).
    void RoomSwitched(const QString& roomName);
    // A project was opened through OpenDocument.
    void DocumentOpened(const QString& path);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool Ensure3DWindow();
    void AddProjectKeys();
    // Runs the switch a click asked for while another was under way.
    void SwitchToPendingRoom();
    bool PlayTransition(const QString& path);
    void OnScreenChanged();

    // Declared first, destroyed last: rooms read the container to the end.
    std::unique_ptr<CXRFile> m_file;
    std::unique_ptr<CDisplayDevice> m_display;
    std::unique_ptr<C3DWindow> m_view3D;
    std::unique_ptr<CViewTexture> m_viewTexture;
    std::unique_ptr<CVTRoom> m_room;
    std::unique_ptr<CStatusLine> m_status;
    std::string m_pendingRoom;
    CRoomContext m_context;
    CRecentFiles* m_recent = nullptr;
    ClipHook m_clipHook;
    std::function<bool()> m_transitionCheck;
    RoomMaker m_roomMaker;
    QString m_clipDir;
    char m_code = 0;
    bool m_transitionsAvailable = false;
    bool m_failed = false;
    bool m_resumePlayback = false;
    bool m_switching = false;
};
