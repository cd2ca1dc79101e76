// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two-axis drag control of the camera: pressing it hides the cursor,
// and every mouse move adds the distance from the press point (divided by
// the axis's scale) to x and y, clamped to their ranges, and tells the
// parent. Control holds x, shift holds y. On release the cursor comes back
// where it was pressed.

#include "skin/CTButton.h"

class CTXYSlider : public CTButton {
    Q_OBJECT
public:
    CTXYSlider();

    // Each returns 0, or 3 (changing nothing) for arguments out of order or
    // out of range. SetRangeXY clamps the current values into the ranges.
    int SetRangeXY(int xMin, int xMax, int yMin, int yMax);
    // 0 switches an axis off; negative scales are refused.
    int SetScale(double xScale, double yScale);
    int SetX(int x);
    int SetY(int y);
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int MinX() const { return m_xMin; }
    int MaxX() const { return m_xMax; }
    int MinY() const { return m_yMin; }
    int MaxY() const { return m_yMax; }
    bool IsDragging() const { return m_dragging; }
    // What one arrow key adds: Right adds step.x to x, Down adds step.y to
    // y (so an axis moves as a drag that way moves it; a negative step turns
    // a key round); Left and Up take them away. Page Down and Page Up move
    // y by ten steps, or x when y is off. A zero step leaves its axis to
    // the mouse.
    void SetKeyStep(QPoint step) { m_keyStep = step; }
    QPoint KeyStep() const { return m_keyStep; }
    static constexpr int kPageSteps = 10;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Arrows and Page keys move the values (see SetKeyStep) and tell the
    // parent as a drag does; Space and Enter are the button's.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Release or loss of the mouse: the cursor back at the press point.
    void EndDrag();

    int m_xMin = 0, m_xMax = 100, m_yMin = 0, m_yMax = 100;
    int m_x = 0, m_y = 0;
    int m_lastX = 0, m_lastY = 0;
    double m_xScale = 1.0, m_yScale = 1.0;
    bool m_dragging = false;
    QPoint m_pressCursor;
    QPoint m_keyStep { 1, 1 };
};
