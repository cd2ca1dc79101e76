// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the three rooms. A room is a background window made from the
// skin record of its name, a child of the main window, 800 x 600. It owns
// its controls; the main window makes it, gives it the shared 3D window,
// shows it and deletes it on the next switch.
//
// Order of life: construct with the context -> CreateRoom (record, or a
// plain frame when the record is missing) -> CreateControls -> the main
// window places the 3D window (Place3DWindow) and shows the room ->
// ... commands, WM_T_QUERYCLOSE ... -> OnRoomClose -> deleted.

#include <QString>

#include <string>
#include <vector>

#include "app/room/CRoomContext.h"
#include "skin/CTBackWnd.h"

class CTVTProgress;

class CVTRoom : public CTBackWnd {
    Q_OBJECT
public:
    // Commands every room's frame understands.
    enum Command : int {
        kMinimize = 1030,
        kClose = 1032,
        kToZiruruz = 1043,
        kToHead = 1044,
        kToService = 1045,
        // The Head room's file menu commands, which the project keys reach.
        kOpenProjectCommand = 1009,
        kNewProjectCommand = 32775,
    };

    explicit CVTRoom(const CRoomContext& context);
    ~CVTRoom() override;

    // "HeadRoom", "ZiruruzRoom", "ServiceRoom".
    virtual const char* RoomName() const = 0;
    // "h", "l", "p": the letters of the transition clips' names.
    virtual char Code() const = 0;
    virtual bool Shows3DWindow() const = 0;

    // Makes the room's window from the record of its name as a hidden child
    // of parent at the record's place plus offset, then its controls. A
    // record the container lacks gives a plain frame with the room's title
    // ("Resource missing" is logged) so the program stays usable. False
    // when the room cannot be made at all.
    bool CreateRoom(QWidget* parent, QPoint offset);
    bool IsPlainFrame() const { return m_plain; }

    // The shared 3D window has become the room's child: place it (by the
    // record "HR3DWnd", else at a default place). Called before showing.
    virtual void Place3DWindow(C3DWindow& view);
    // The record that places the 3D window in this room.
    virtual const char* View3DRecord() const { return "HR3DWnd"; }
    // The close message: the room is about to be deleted.
    virtual void OnRoomClose() {}
    // Whether unsaved changes of the project may be dropped: asks Save,
    // Don't save or Cancel ("LoseChangesDlg") when the project is modified.
    virtual bool MayDropChanges();
    // The animated display shown while the project is written; null for none.
    virtual CTVTProgress* LoadingDisplay() const { return nullptr; }
    // Before a project key acts: the room ends what it is doing (playback).
    virtual void PrepareForProjectCommand() {}
    // Opens a project (the Head room's job; the default loads it into the
    // current project). False when it could not be read.
    virtual bool OpenProject(const QString& path);
    // While set, opening a project shows no loading animation (at start-up,
    // where the project's head is what the user waits for).
    void SetQuietOpening(bool quiet) { m_quietOpening = quiet; }
    // Hands the project's object, texture and keyframes to the 3D window.
    void ShowProject();
    // Starts painting the view's texture from the project's photos (after
    // a build or an open); the view shows the stored one until then.
    void PaintViewTexture();
    // F1: the help overlay of this room.
    virtual void ShowHelp();
    // The about box, closed by any key or click.
    virtual void ShowAbout();

    // Asks the main window to switch rooms once the present event is done.
    void RequestSwitch(const std::string& roomName);

    // WM_T_QUERYCLOSE: may the program close? ("QuitDlg" when modified:
    // Save, Don't save or Cancel.)
    int OnTQueryClose(bool* mayClose) override;
    // The frame's commands: selectors, minimise, close.
    void OnTCommand(int id, int code, QWidget* control) override;

    const CRoomContext& Context() const { return m_context; }

protected:
    // The room's own controls, after its window exists. False fails the room.
    virtual bool CreateControls() { return true; }
    // The order Tab goes through the room's controls (missing ones left out).
    static void SetTabOrder(const std::vector<QWidget*>& controls);
    // The text of the plain frame.
    virtual QString PlainTitle() const;
    // The mouse changed the camera of the 3D window: the room keeps its
    // camera values and controls in step.
    virtual void OnViewCameraMoved() {}
    // A double click in the 3D window: the room resets the camera.
    virtual void OnViewResetAsked() {}
    // A room made while the main window was hidden composes nothing until
    // it is really shown: compose it then.
    void showEvent(QShowEvent* event) override;
    // The plain frame's top-bar controls.
    void mousePressEvent(QMouseEvent* event) override;

    CRoomContext m_context;
    bool m_quietOpening = false;

private:
    bool CreatePlainFrame(QWidget* parent, QPoint offset);
    // The 3D window's mouse signals, taken only while it is this room's.
    void ViewCameraMoved();
    void ViewResetAsked();

    bool m_plain = false;
};
