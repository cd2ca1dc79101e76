// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film strip's four pictures in the Ziruruz room: the current slot's
// keyframe in the middle, its neighbours left and right, and the slot's
// number below. The middle picture is the strip's one Tab stop; a screen
// reader hears it as a list whose value is the slot and whether it holds a
// keyframe. The strip's buttons and what they do stay the room's.

#include <memory>

#include "app/ziruruz/CStripPictures.h"

class C3DWindow;
class CFaceProject;
class CTStatic;
class CXRFile;
class QObject;
class QWidget;

class CFilmStripView {
public:
    // The pictures' control ids, as their clicks reach the room.
    enum Id : int { kLeft = 40060, kRight = 40061, kMiddle = 40062, kNumber = 40063 };

    CFilmStripView();
    ~CFilmStripView();

    // Makes the pictures as children of room; keys on the middle picture go
    // to keyWatcher's event filter. False when the skin lacks their record.
    bool Create(CXRFile* file, QWidget* room, QObject* keyWatcher);
    bool IsMade() const;

    // The middle picture and its neighbours for slot, drawn at scale.
    void ShowPictures(int slot, bool redraw, C3DWindow* view, CFaceProject* project, double scale);
    // All of slot: its pictures, its number, what a screen reader says.
    void ShowSlot(int slot, C3DWindow* view, CFaceProject* project, double scale);

    // The picture of that id, or null.
    CTStatic* Control(int id) const;
    // Left, right, middle, number (0..3).
    CTStatic* Picture(int index) const;
    CTStatic* Middle() const { return Picture(2); }
    // The tooltip key of picture index.
    static const char* TipKey(int index);
    // The screen's pictures of the keyframes.
    CStripPictures& Pictures() { return m_pictures; }

private:
    CXRFile* m_file = nullptr;
    std::unique_ptr<CTStatic> m_previews[4];
    CStripPictures m_pictures;
};
