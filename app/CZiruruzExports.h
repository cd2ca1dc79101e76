// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Ziruruz room sends out: the current view as a picture or a
// print, the animation as a video, the head as a VRML world, and the
// project itself. The room hands its menu commands here; every question
// goes through CUiPrompts and every failure is reported to the user.

#include <QString>

#include <atomic>

class CZiruruzRoom;
class CKXMenu;

class CZiruruzExports {
public:
    explicit CZiruruzExports(CZiruruzRoom& room) : m_room(room) {}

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
    CZiruruzRoom& m_room;
    std::atomic<bool> m_cancel { false };
};
