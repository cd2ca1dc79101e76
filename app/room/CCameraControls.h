// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three camera controls the Head and Ziruruz rooms share: "CameraRotate"
// (40000) turns the head, "CameraDistance" (40001) zooms, "CameraMove"
// (40002) pans. The zoom control's y is the distance itself, so dragging
// it up brings the head nearer, as dragging up does on the 3D window's own
// controls elsewhere. Their values live in the program's camera (CCameraState),
// so both rooms show the same view.

#include <QPointer>

#include <memory>

class C3DWindow;
class CTXYSlider;
class CXRFile;
class QWidget;

class CCameraControls {
public:
    enum Id : int { kRotateId = 40000, kDistanceId = 40001, kMoveId = 40002 };

    CCameraControls();
    ~CCameraControls();

    // Makes the three controls as children of room from their records
    // (prefix + "CameraRotate", ...: the Ziruruz room's are "LR..."), with
    // their ranges, scales and the shared values. False when one is missing;
    // those present are made all the same.
    bool Create(CXRFile* file, QWidget* room, const char* recordPrefix);
    // A WM_T_XYCHANGED from control: stores the new values, hands them to
    // the view and repaints it. False when control is none of the three.
    bool OnXYChanged(QWidget* control, C3DWindow* view);
    // Sets the controls from the shared values.
    void ShowValues();
    // Hands the shared values to the view: rotations, then the position.
    static void ApplyToView(C3DWindow* view);
    // The same, with the distance as the camera's distance from the head
    // (rotation x, rotation y, pan y, pan x, zoom); the view is not repainted.
    static void ApplyZoomed(C3DWindow* view);
    // Reads the values back from the view's camera and shows them.
    void TakeFromView(C3DWindow* view);
    // Reads the view's camera into the shared values (rounded), nothing else.
    static void ReadView(const C3DWindow& view);
    // Distance 2600, rotations and pans 0: the shared values, the controls
    // and the view (rotation x, rotation y, pan y, pan x, zoom).
    void Reset(C3DWindow* view);
    void SetEnabled(bool on);
    // The arrow keys' steps on the three controls (either room's): 5 degrees
    // a turn, 100 units of distance with Up bringing the head nearer, 10
    // units of pan. Page keys move ten steps.
    static void SetKeySteps(CTXYSlider* rotate, CTXYSlider* distance, CTXYSlider* move);

    CTXYSlider* Rotate() const;
    CTXYSlider* Distance() const;
    CTXYSlider* Move() const;

private:
    std::unique_ptr<CTXYSlider> m_rotate;
    std::unique_ptr<CTXYSlider> m_distance;
    std::unique_ptr<CTXYSlider> m_move;
};
