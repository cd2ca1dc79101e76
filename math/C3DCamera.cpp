// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/C3DCamera.h"

#include <cmath>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "math/MathObject.h"

C3DCamera::C3DCamera()
{
    // The home position starts as a copy of the initial position (0, 0, 2600).
    m_home = m_position;
    UpdateProjection();
    UpdateView();
}

void C3DCamera::SetRotationX(float degrees)
{
    m_rotationX = degrees;
    UpdateView();
}

void C3DCamera::SetRotationY(float degrees)
{
    m_rotationY = degrees;
    UpdateView();
}

void C3DCamera::SetThirdRotation(float degrees)
{
    m_thirdRotation = degrees;
    UpdateView();
}

void C3DCamera::SetPositionX(float x)
{
    m_position.x = x;
    UpdateView();
}

void C3DCamera::SetPositionY(float y)
{
    m_position.y = y;
    UpdateView();
}

void C3DCamera::SetPosition(float x, float y, float z)
{
    m_position.x = x;
    m_position.y = y;
    m_position.z = z;
    UpdateView();
}

void C3DCamera::Zoom(float distance)
{
    if (distance == 0)
        return;
    Vektor_3 p { m_position.x, m_position.y, m_position.z };
    float length = TheMath().Length3(p);
    // The negated test also returns for a NaN length.
    if (!(length > 0))
        return;
    // k scales the position to length |distance|: from (0, 0, 2600), Zoom(1300) or Zoom(-1300)
    // gives k = 0.5 and (0, 0, 1300); home scales by the same k.
    float k = std::fabs(distance / length);
    m_position.x *= k;
    m_position.y *= k;
    m_position.z *= k;
    m_home.x *= k;
    m_home.y *= k;
    m_home.z *= k;
    UpdateView();
}

void C3DCamera::UpdateView()
{
    m_view.SetIdentity();
    // z enters negated; the third rotation also turns about y, after the other two.
    m_view.Translate(m_position.x, m_position.y, -m_position.z);
    m_view.RotateX(m_rotationX);
    m_view.RotateY(m_rotationY);
    m_view.RotateY(m_thirdRotation);
}

void C3DCamera::UpdateProjection()
{
    // Half the field of view in radians: 45° gives about 0.3927, so c ≈ 0.924 and s ≈ 0.383; with
    // near 1 and far 100, q = 100/99.
    float a = m_fieldOfView * 0.5f * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    float q = m_far / (m_far - m_near);
    m_projection[0] = c;
    m_projection[5] = -c;
    m_projection[10] = s * q;
    m_projection[11] = s;
    m_projection[14] = -(m_near * s * q);
    m_projection[15] = 1.0f;
}

void C3DCamera::Store(CArchiveWriter& ar) const
{
    ar.WriteFloat(m_fieldOfView);
    ar.WriteFloat(m_near);
    ar.WriteFloat(m_far);
    ar.WriteFloat(m_position.x);
    ar.WriteFloat(m_position.y);
    ar.WriteFloat(m_position.z);
    ar.WriteFloat(m_position.w);
    m_view.Store(ar);
    m_projection.Store(ar);
}

void C3DCamera::Load(CArchiveReader& ar)
{
    // 7 floats of 4 bytes plus two 16-float matrices of 64 bytes, 156 bytes in all, asked for
    // before the first read.
    ar.Require(7 * 4 + 2 * 64);
    m_fieldOfView = ar.ReadFloat();
    m_near = ar.ReadFloat();
    m_far = ar.ReadFloat();
    m_position.x = ar.ReadFloat();
    m_position.y = ar.ReadFloat();
    m_position.z = ar.ReadFloat();
    m_position.w = ar.ReadFloat();
    m_view.Load(ar);
    m_projection.Load(ar);
    // Rotations and home position are not in the record and keep their current values.
    UpdateProjection();
}
