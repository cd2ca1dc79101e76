// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTXYSlider.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

// Turns mouse drags and keys into two clamped values for the parent. A left press inside starts a
// drag, hides the cursor and loops the record's first sound; each move adds the offset from the
// press point, divided by an axis's scale, to that axis and sends an XY-changed message to the
// parent. EndDrag, reached from release, hiding, enabling or activation changes, puts the cursor
// back at the press point and stops the sound. Arrow and Page keys step the values only outside a
// drag.
CTXYSlider::CTXYSlider() = default;

int CTXYSlider::SetRangeXY(int xMin, int xMax, int yMin, int yMax)
{
    if (xMax < xMin || yMax < yMin)
        return kBadArgument;
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    // A narrowed range pulls the values in: x 80 with a new range 0..50 becomes 50.
    m_x = std::clamp(m_x, m_xMin, m_xMax);
    m_y = std::clamp(m_y, m_yMin, m_yMax);
    return kOk;
}

int CTXYSlider::SetScale(double xScale, double yScale)
{
    // Written as !(>= 0) so NaN is refused too.
    if (!(xScale >= 0) || !(yScale >= 0))
        return kBadArgument;
    m_xScale = xScale;
    m_yScale = yScale;
    return kOk;
}

int CTXYSlider::SetX(int x)
{
    if (x < m_xMin || x > m_xMax)
        return kBadArgument;
    m_x = x;
    return kOk;
}

int CTXYSlider::SetY(int y)
{
    if (y < m_yMin || y > m_yMax)
        return kBadArgument;
    m_y = y;
    return kOk;
}

void CTXYSlider::mousePressEvent(QMouseEvent* event)
{
    CTButton::mousePressEvent(event);
    // The base class sees every press first; only a left press inside starts the drag.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    m_dragging = true;
    m_pressCursor = event->globalPosition().toPoint();
    // The press already holds the mouse for this window until the release.
    setCursor(Qt::BlankCursor);
    if (!m_pInfo->m_listSounds.empty())
        m_sound.Play(m_pFile, m_pInfo->m_listSounds[0], true);
}

void CTXYSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return CTButton::mouseMoveEvent(event);
    // Measured from the press point every time: holding the mouse away
    // from it keeps the value moving.
    const QPoint offset = event->globalPosition().toPoint() - m_pressCursor;
    const Qt::KeyboardModifiers keys = event->modifiers();
    if (!(keys & Qt::ControlModifier) && m_xScale != 0)
        m_x = int(std::clamp<long long>(m_x + (long long)(offset.x() / m_xScale), m_xMin, m_xMax));
    if (!(keys & Qt::ShiftModifier) && m_yScale != 0)
        m_y = int(std::clamp<long long>(m_y + (long long)(offset.y() / m_yScale), m_yMin, m_yMax));
    m_lastX = m_x;
    m_lastY = m_y;
    CTMessageTarget::SendXYChanged(parentWidget(), this);
}

void CTXYSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        EndDrag();
    CTButton::mouseReleaseEvent(event);
}

void CTXYSlider::EndDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    // The cursor goes back to where the press hid it before it is shown again.
    QCursor::setPos(m_pressCursor);
    unsetCursor();
    if (!m_pInfo->m_listSounds.empty())
        m_sound.Stop(m_pInfo->m_listSounds[0]);
}

void CTXYSlider::hideEvent(QHideEvent* event)
{
    EndDrag();
    CTButton::hideEvent(event);
}

void CTXYSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ActivationChange)
        EndDrag();
    CTButton::changeEvent(event);
}

void CTXYSlider::keyPressEvent(QKeyEvent* event)
{
    long long dx = 0, dy = 0;
    // Page keys move x when y cannot move: no y step, y scale 0, or a y range of one value.
    const bool pageOnX = m_keyStep.y() == 0 || m_yScale == 0 || m_yMin == m_yMax;
    switch (event->key()) {
    case Qt::Key_Left: dx = -m_keyStep.x(); break;
    case Qt::Key_Right: dx = m_keyStep.x(); break;
    case Qt::Key_Up: dy = -m_keyStep.y(); break;
    case Qt::Key_Down: dy = m_keyStep.y(); break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int sign = event->key() == Qt::Key_PageUp ? -1 : 1;
        if (pageOnX)
            dx = sign * kPageSteps * m_keyStep.x();
        else
            dy = sign * kPageSteps * m_keyStep.y();
        break;
    }
    default: return CTButton::keyPressEvent(event);
    }
    // The key is still taken, not passed to the base class, while dragging or disabled.
    if (m_dragging || !isEnabled())
        return;
    // An axis the mouse does not move (scale 0) stays put for the keys too.
    const int x = m_xScale == 0 ? m_x : int(std::clamp<long long>(m_x + dx, m_xMin, m_xMax));
    const int y = m_yScale == 0 ? m_y : int(std::clamp<long long>(m_y + dy, m_yMin, m_yMax));
    // A value already at its limit sends no message.
    if (x == m_x && y == m_y)
        return;
    m_x = m_lastX = x;
    m_y = m_lastY = y;
    CTMessageTarget::SendXYChanged(parentWidget(), this);
}
