// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CCameraControls.h"

#include <cmath>
#include <string>

#include "app/room/CCameraState.h"
#include "render/qt/C3DWindow.h"
#include "skin/CTWnd.h"
#include "skin/CTXYSlider.h"

CCameraControls::CCameraControls() = default;
CCameraControls::~CCameraControls() = default;

static std::unique_ptr<CTXYSlider> MakeControl(CXRFile* file, QWidget* room, const char* name, int id)
{
    auto control = std::make_unique<CTXYSlider>();
    if (control->Create(file, name, CTWnd::kVisible, room, id) != CTWnd::kOk)
        return nullptr;
    return control;
}

bool CCameraControls::Create(CXRFile* file, QWidget* room, const char* recordPrefix)
{
    // Each record name is the prefix joined to the control's name. With the prefix "LR", the
    // rotate record is "LRCameraRotate".
    const std::string prefix = recordPrefix;
    m_rotate = MakeControl(file, room, (prefix + "CameraRotate").c_str(), kRotateId);
    m_distance = MakeControl(file, room, (prefix + "CameraDistance").c_str(), kDistanceId);
    m_move = MakeControl(file, room, (prefix + "CameraMove").c_str(), kMoveId);
    if (m_rotate) {
        // The ranges are given as x minimum, x maximum, y minimum, y maximum. The rotation range
        // is wide in both directions because rotations are kept unbounded.
        m_rotate->SetRangeXY(-7200000, 7200000, -7200000, 7200000);
        m_rotate->SetScale(10, 10);
    }
    if (m_distance) {
        // The distance control's x is pinned to 0, and only its y moves, from 500 to 5000.
        m_distance->SetRangeXY(0, 0, 500, 5000);
        m_distance->SetScale(1, 1);
    }
    if (m_move) {
        m_move->SetRangeXY(-300, 300, -300, 300);
        m_move->SetScale(10, 10);
    }
    // Key steps and values are applied even when some controls are missing, because each step
    // checks for a null control.
    SetKeySteps(m_rotate.get(), m_distance.get(), m_move.get());
    ShowValues();
    return m_rotate && m_distance && m_move;
}

void CCameraControls::ShowValues()
{
    const CCameraState& c = CCameraState::Shared();
    if (m_rotate) {
        // The rotate control's x holds the turn about the vertical axis and its y the turn about
        // the horizontal axis, so the axes cross over.
        m_rotate->SetX(c.rotationY);
        m_rotate->SetY(c.rotationX);
    }
    if (m_distance) {
        m_distance->SetX(0);
        m_distance->SetY(c.distance);
    }
    if (m_move) {
        m_move->SetX(c.panX);
        // The move control's y is the negated pan, so a pan y of 20 appears as -20 on the control.
        m_move->SetY(-c.panY);
    }
}

bool CCameraControls::OnXYChanged(QWidget* control, C3DWindow* view)
{
    CCameraState& c = CCameraState::Shared();
    if (control && control == m_rotate.get()) {
        // The control's values are read back with the same crossing and negation that ShowValues
        // uses.
        c.rotationX = m_rotate->GetY();
        c.rotationY = m_rotate->GetX();
        if (view) {
            view->SetRotationX(float(c.rotationX));
            view->SetRotationY(float(c.rotationY));
        }
    } else if (control && (control == m_move.get() || control == m_distance.get())) {
        if (control == m_move.get()) {
            c.panX = m_move->GetX();
            c.panY = -m_move->GetY();
        } else {
            // Only y is read here, since the distance control's x is fixed at 0.
            c.distance = m_distance->GetY();
        }
        if (view)
            view->SetPosition(float(c.panX), float(c.panY), float(c.distance));
    } else {
        // Returns before any repaint, so the caller can hand the change to some other control's
        // handler.
        return false;
    }
    if (view)
        view->update();
    return true;
}

void CCameraControls::ApplyToView(C3DWindow* view)
{
    if (!view)
        return;
    const CCameraState& c = CCameraState::Shared();
    view->SetRotationX(float(c.rotationX));
    view->SetRotationY(float(c.rotationY));
    view->SetPosition(float(c.panX), float(c.panY), float(c.distance));
    view->update();
}

void CCameraControls::TakeFromView(C3DWindow* view)
{
    if (!view)
        return;
    ReadView(*view);
    ShowValues();
}

void CCameraControls::ReadView(const C3DWindow& view)
{
    CCameraState& c = CCameraState::Shared();
    const C3DCamera& camera = view.Camera();
    // Each value is rounded to the nearest integer with halves away from zero, so 12.5 becomes 13
    // and -12.5 becomes -13.
    c.panX = int(std::lround(camera.Position().x));
    c.panY = int(std::lround(camera.Position().y));
    c.distance = int(std::lround(camera.Position().z));
    c.rotationX = int(std::lround(camera.RotationX()));
    c.rotationY = int(std::lround(camera.RotationY()));
}

void CCameraControls::Reset(C3DWindow* view)
{
    CCameraState::Shared().Reset();
    ShowValues();
    ApplyZoomed(view);
}

void CCameraControls::ApplyZoomed(C3DWindow* view)
{
    if (!view)
        return;
    const CCameraState& c = CCameraState::Shared();
    view->SetRotationX(float(c.rotationX));
    view->SetRotationY(float(c.rotationY));
    view->SetPositionY(float(c.panY));
    view->SetPositionX(float(c.panX));
    // The distance goes through Zoom rather than SetPosition, and the view is not repainted here.
    view->Zoom(float(c.distance));
}

void CCameraControls::SetEnabled(bool on)
{
    // Missing controls are skipped, so this works after a partial Create.
    for (CTXYSlider* control : { m_rotate.get(), m_distance.get(), m_move.get() })
        if (control)
            control->setEnabled(on);
}

void CCameraControls::SetKeySteps(CTXYSlider* rotate, CTXYSlider* distance, CTXYSlider* move)
{
    if (rotate)
        rotate->SetKeyStep(QPoint(5, 5));
    // The control's value is the distance: Up takes from it, as a drag up does.
    if (distance)
        distance->SetKeyStep(QPoint(0, 100));
    if (move)
        move->SetKeyStep(QPoint(10, 10));
}

CTXYSlider* CCameraControls::Rotate() const { return m_rotate.get(); }
CTXYSlider* CCameraControls::Distance() const { return m_distance.get(); }
CTXYSlider* CCameraControls::Move() const { return m_move.get(); }
