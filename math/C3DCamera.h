// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the viewer stands and how the scene is projected. The view matrix
// takes world space to camera space (the camera looks down -z from
// position z), the projection matrix gives projection space with w growing
// with the distance in front of the camera.

#include "base/VertexRecords.h"
#include "math/CMatrix_4x4.h"

class CArchiveReader;
class CArchiveWriter;

class C3DCamera {
public:
    C3DCamera();

    const CMatrix_4x4& View() const { return m_view; }
    const CMatrix_4x4& Projection() const { return m_projection; }
    float FieldOfView() const { return m_fieldOfView; }
    float Near() const { return m_near; }
    float Far() const { return m_far; }
    float RotationX() const { return m_rotationX; }
    float RotationY() const { return m_rotationY; }
    float ThirdRotation() const { return m_thirdRotation; }
    const Vektor_4& Position() const { return m_position; }
    const Vektor_4& HomePosition() const { return m_home; }

    // Each stores its value(s) and rebuilds the view.
    void SetRotationX(float degrees);
    void SetRotationY(float degrees);
    void SetThirdRotation(float degrees);
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPosition(float x, float y, float z);

    // Moves the camera along its direction to the given distance from the
    // origin (the home position follows). 0 does nothing, and so does a
    // camera at the origin, which has no direction to keep.
    void Zoom(float distance);

    void UpdateView();
    void UpdateProjection();

    // Field of view, near, far, position, view and projection matrices; the
    // projection is rebuilt after loading, the view is kept as stored.
    void Store(CArchiveWriter& ar) const;
    void Load(CArchiveReader& ar);

private:
    CMatrix_4x4 m_view;
    CMatrix_4x4 m_projection;
    float m_fieldOfView = 45.0f;
    float m_near = 1.0f;
    float m_far = 100.0f;
    float m_rotationX = 0;
    float m_rotationY = 0;
    float m_thirdRotation = 0;
    Vektor_4 m_position { 0, 0, 2600, 1 };
    Vektor_4 m_home { 0, 0, 2600, 1 };
};
