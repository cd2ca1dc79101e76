// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Ziruruz room sends out: the current view as a picture or a
// print, the animation as a video, the head as a VRML world, and the
// project itself. The room hands its menu commands here; every question
// goes through CUiPrompts and every failure is reported to the user.

#include <QString>

#include <atomic>
#include <functional>

#include "app/room/CRoomContext.h"

class CKXMenu;
class CTVTProgress;
class QWidget;

class CZiruruzExports {
public:
    // The commands, as the room's file, print and e-mail menus send them.
    enum Command : int {
        kPrint = 40003,
        kSaveVrml = 32770, kSaveImage = 32771, kWriteVideo = 32772,
        kSaveProject = 1010, kSaveProjectAs = 1056, kMailImage = 32780, kMailVrml = 32781,
    };

    // What a long export asks of the room around it.
    struct RoomHooks {
        // The room's animated display, or null.
        std::function<CTVTProgress*()> progress;
        // The strength slider's value stored into the head before it is drawn.
        std::function<void()> storeStrength;
        // The room's tools off while a video is written, on again after.
        std::function<void(bool)> enableControls;
        // The playback speed the video is written at.
        std::function<int()> framesPerSecond;
        // After a video: the view shows the last keyframe again.
        std::function<void()> showLastKeyframe;
    };

    // room is the parent of every question and message; context and room
    // outlive the exports.
    CZiruruzExports(const CRoomContext& context, QWidget& room, RoomHooks hooks)
        : m_context(context), m_room(room), m_hooks(std::move(hooks))
    {
    }

    // Runs a menu or print command; false for other ids.
    bool OnCommand(int id);
    // The room's file menu and e-mail menu, greyed as the state asks; each
    // action's data is its command id.
    void FillFileMenu(CKXMenu& menu) const;
    void FillMailMenu(CKXMenu& menu) const;
    // Escape: stops a running video export before its next frame.
    void Cancel() { m_cancel = true; }

    void SaveImage();
    void WriteVideo();
    void SaveVrml();
    void MailImage();
    void MailVrml();
    void Print();
    void SaveProject(bool askName);

private:
    // The status line: a file written, or other words (%1 = argument).
    void TellSaved(const QString& path) const;
    void Tell(const char* key, const char* fallback, const QString& argument) const;
    CTVTProgress* Progress() const { return m_hooks.progress ? m_hooks.progress() : nullptr; }
    const CRoomContext& m_context;
    QWidget& m_room;
    RoomHooks m_hooks;
    std::atomic<bool> m_cancel { false };
};
