// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-axis slider: a knob (the record's second picture) dragged along a
// track inside the background, straight or along a Bezier curve. The value
// follows the knob's place on the track; the parent hears every change.

#include <algorithm>
#include <memory>
#include <vector>

#include "skin/CTBackWnd.h"
#include "skin/CTSound.h"

class CTSlider : public CTBackWnd {
    Q_OBJECT
public:
    enum Kind : int { kHorizontal = 0, kVertical = 1, kHorizontalCurve = 2, kVerticalCurve = 3 };

    CTSlider();
    ~CTSlider() override;

    int Redraw(const QRect* rect = nullptr) override;
    virtual int GetPos() const;
    // Samples the curve of the control points at every track pixel from
    // from to to; nothing happens with fewer than 2 samples or 3 points.
    virtual void BuildCurve(int from, int to);
    // De Casteljau's evaluation of the degree-n curve of n + 1 coefficients.
    virtual double EvalBezier(const std::vector<double>& coefficients, int degree, double t) const;
    virtual bool LoadKnob();
    void Rescale(double scale) override;

    // The curve's control points in the parent's coordinates; SetLayout
    // takes them over for the curve kinds.
    void SetControlPoints(std::vector<QPoint> points) { m_controlPoints = std::move(points); }
    // 0, or 3 for a kind above 3 or margins that leave no track.
    int SetLayout(int kind, QMargins margins);
    // 0, or 3 unless 0 <= low < high.
    int SetRange(int low, int high);
    // 0, or 3 for a value outside the range.
    int SetPos(int value, bool redraw);
    int GetMax() const { return m_span + m_offset; }
    int GetMin() const { return m_offset; }
    // What one Page Up or Page Down moves: a tenth of the range, at least 1.
    int PageStep() const { return std::max(1, m_span / 10); }

    const std::vector<QPoint>& Curve() const { return m_curve; }
    QRect KnobRect() const { return m_knobRect; }
    bool IsDragging() const { return m_dragging; }

protected:
    bool OnCreate() override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Right and Up add one, Left and Down take one away, Page Up and Page
    // Down a page, Home and End go to the ends; the owner hears the change
    // as it would from a drag.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsVertical() const { return m_kind == kVertical || m_kind == kVerticalCurve; }
    bool IsCurve() const { return m_kind >= kHorizontalCurve; }
    // Pixels the knob's leading edge can travel.
    int TrackLength() const;
    void MoveKnob(QPoint topLeft);
    void EndDrag();

    int m_kind = kHorizontal;
    QMargins m_margins;
    std::unique_ptr<CKXDib> m_knob;
    QRect m_knobRect;
    int m_span = 100;
    int m_offset = 0;
    int m_value = 0;
    std::vector<QPoint> m_controlPoints;  // parent coordinates
    std::vector<QPoint> m_localPoints;    // the same in the slider's
    std::vector<QPoint> m_curve;
    bool m_dragging = false;
    QPoint m_pressKnob;
    QPoint m_pressCursor;
    CTSound m_sound;
};
