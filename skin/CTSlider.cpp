// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTSlider.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "image/CKXDib.h"
#include "skin/CFocusRing.h"
#include "skin/CSkinScale.h"
#include "skin/SkinResources.h"

CTSlider::CTSlider()
{
    // Tab reaches the slider; a click on the knob leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

CTSlider::~CTSlider() = default;

bool CTSlider::OnCreate()
{
    CTBackWnd::OnCreate();
    LoadKnob();
    return true;
}

bool CTSlider::LoadKnob()
{
    const auto& images = m_pInfo->m_listImages;
    // The knob is the record's second picture, loaded at the current scale; a disabled slider
    // shows a grey copy.
    m_knob = images.size() > 1 ? LoadSkinBitmap(m_pFile, images[1], m_scale) : nullptr;
    if (!m_knob) {
        // Without a knob its rectangle keeps its place but has no size, so presses can never start
        // a drag.
        m_knobRect.setSize(QSize(0, 0));
        return false;
    }
    if (!isEnabled())
        MakeGreyPicture(*m_knob);
    m_knobRect.setSize(CSkinScale::LogicalSize(*m_knob));
    return true;
}

void CTSlider::Rescale(double scale)
{
    CTBackWnd::Rescale(scale);
    // LoadKnob sets only the size, so the knob's position is saved and put back around it.
    const QPoint at = m_knobRect.topLeft();
    LoadKnob();
    m_knobRect.moveTo(at);
}

int CTSlider::TrackLength() const
{
    if (!m_background)
        return 0;
    const QSize back = BackgroundLogicalSize();
    // The distance the knob's top-left can travel. Example: background 200 wide, left and right
    // margins 10, knob 20 wide gives 200 - 10 - 10 - 20 = 160.
    return IsVertical() ? back.height() - m_margins.bottom() - m_margins.top() - m_knobRect.height()
                        : back.width() - m_margins.right() - m_margins.left() - m_knobRect.width();
}

int CTSlider::SetLayout(int kind, QMargins margins)
{
    const QSize back = BackgroundLogicalSize();
    // Refused with nothing changed: an unknown kind, a missing background, a negative margin, or
    // margins that leave no width or height.
    if (kind < 0 || kind > kVerticalCurve || !m_background || margins.left() < 0 || margins.top() < 0
        || margins.right() < 0 || margins.bottom() < 0
        || margins.left() + margins.right() >= back.width()
        || margins.top() + margins.bottom() >= back.height())
        return CTWnd::kBadArgument;
    m_kind = kind;
    m_margins = margins;
    m_knobRect.moveTo(margins.left(), margins.top());
    if (IsCurve()) {
        m_localPoints.clear();
        // Control points are held in the parent's coordinates and made local by subtracting the
        // slider's position.
        for (const QPoint& p : m_controlPoints)
            m_localPoints.push_back(p - pos());
        // The curve is sampled over the range the knob's main-axis coordinate can take.
        if (kind == kHorizontalCurve)
            BuildCurve(margins.left(), back.width() - margins.right() - m_knobRect.width());
        else
            BuildCurve(margins.top(), back.height() - margins.bottom() - m_knobRect.height());
        if (!m_curve.empty())
            m_knobRect.moveTo(m_curve.front());
    }
    // m_value follows the knob's new place so later drags and keys compare against it.
    m_value = GetPos();
    Redraw();
    return CTWnd::kOk;
}

void CTSlider::BuildCurve(int from, int to)
{
    const int samples = to - from + 1;
    // At least three control points (degree 2 or more) and two samples are needed; otherwise
    // m_curve is left as it was.
    if (samples < 2 || m_localPoints.size() < 3)
        return;
    const int degree = int(m_localPoints.size()) - 1;
    std::vector<double> xs, ys;
    for (const QPoint& p : m_localPoints) {
        xs.push_back(p.x());
        ys.push_back(p.y());
    }
    m_curve.clear();
    m_curve.reserve(size_t(samples));
    for (int i = 0; i < samples; ++i) {
        // One sample per pixel of the track, t running from 0 to 1; sample i serves track offset
        // i. Example: from 10 to 170 gives 161 samples, t stepping by 1/160.
        const double t = double(i) / (to - from);
        m_curve.emplace_back(int(std::lround(EvalBezier(xs, degree, t))), int(std::lround(EvalBezier(ys, degree, t))));
    }
}

double CTSlider::EvalBezier(const std::vector<double>& coefficients, int degree, double t) const
{
    if (degree < 0 || coefficients.size() < size_t(degree) + 1)
        return 0;
    std::vector<double> c(coefficients.begin(), coefficients.begin() + degree + 1);
    // De Casteljau's scheme: each level replaces neighbours by their blend at t until one value
    // remains. Example: coefficients 0, 10, 0 at t = 0.5 give 5, 5 and then 5.
    for (int level = degree; level > 0; --level) {
        for (int i = 0; i < level; ++i)
            c[size_t(i)] = (1 - t) * c[size_t(i)] + t * c[size_t(i) + 1];
    }
    return c[0];
}

int CTSlider::GetPos() const
{
    const int along = IsVertical() ? m_knobRect.top() - m_margins.top() : m_knobRect.left() - m_margins.left();
    // Example: knob 80 pixels along a 160-pixel track with span 100 gives 50, plus the range's low
    // end; the clamp keeps the result inside the range.
    return std::clamp(MulDiv(along, m_span, TrackLength()), 0, m_span) + m_offset;
}

int CTSlider::SetRange(int low, int high)
{
    if (low >= high || low < 0)
        return CTWnd::kBadArgument;
    // Only the range is stored; the knob stays where it is, so GetPos may answer differently
    // afterwards.
    m_span = high - low;
    m_offset = low;
    return CTWnd::kOk;
}

int CTSlider::SetPos(int value, bool redraw)
{
    if (value < m_offset || value > m_offset + m_span)
        return CTWnd::kBadArgument;
    // The inverse of GetPos: value 50 of span 100 on a 160-pixel track puts the knob 80 pixels
    // from the margin.
    const int along = MulDiv(value - m_offset, TrackLength(), m_span);
    QPoint place = m_knobRect.topLeft();
    if (IsVertical())
        place.setY(m_margins.top() + along);
    else
        place.setX(m_margins.left() + along);
    if (IsCurve() && !m_curve.empty()) {
        // On a curve the other coordinate comes from the sample for this track offset, clamped to
        // the curve's ends.
        const QPoint& onCurve = m_curve[size_t(std::clamp<int>(along, 0, int(m_curve.size()) - 1))];
        if (IsVertical())
            place.setX(onCurve.x());
        else
            place.setY(onCurve.y());
    }
    m_knobRect.moveTo(place);
    // m_value keeps the value asked for; it is not recomputed from the knob's place.
    m_value = value;
    if (redraw)
        Redraw();
    return CTWnd::kOk;
}

int CTSlider::Redraw(const QRect* rect)
{
    if (!m_created || !isVisible())
        return kDone;
    const QRect area = RedrawArea(rect);
    // Background first over the whole area, then only the part of the knob inside the area on top
    // of it.
    if (m_background && m_composed) {
        CSkinScale::Draw(*m_background, *m_composed, area, QPoint(0, 0), false);
        const QRect part = m_knobRect & area;
        if (m_knob && !part.isEmpty())
            CSkinScale::Draw(*m_knob, *m_composed, part, m_knobRect.topLeft(), true);
    }
    // The area is passed up even when nothing could be composed.
    PassUp(area);
    return kDone;
}

void CTSlider::MoveKnob(QPoint topLeft)
{
    const QRect before = m_knobRect;
    m_knobRect.moveTo(topLeft);
    if (before != m_knobRect) {
        // The union covers both the old place to restore and the new place to draw, in one redraw.
        const QRect both = before | m_knobRect;
        Redraw(&both);
    }
}

void CTSlider::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on the knob itself starts a drag; any other press is ignored.
    if (event->button() != Qt::LeftButton || !m_knob || !m_knobRect.contains(event->position().toPoint()))
        return;
    m_dragging = true;
    m_pressKnob = m_knobRect.topLeft();
    // Both places are recorded in screen coordinates; every move is measured from this press, not
    // from the previous move.
    m_pressCursor = event->globalPosition().toPoint();
    // The press holds the mouse for this window until the release.
    setCursor(Qt::BlankCursor);
    if (!m_pInfo->m_listSounds.empty())
        m_sound.Play(m_pFile, m_pInfo->m_listSounds[0], true);
}

void CTSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !m_background)
        return;
    // The knob follows the cursor's total movement since the press.
    const QPoint wanted = m_pressKnob + (event->globalPosition().toPoint() - m_pressCursor);
    QPoint place = m_knobRect.topLeft();
    if (IsCurve()) {
        if (m_curve.empty())
            return;
        // On a curve only the main axis follows the mouse; the whole point is the curve's sample
        // at that offset.
        const int index = IsVertical() ? wanted.y() - m_margins.top() : wanted.x() - m_margins.left();
        place = m_curve[size_t(std::clamp<int>(index, 0, int(m_curve.size()) - 1))];
    } else if (IsVertical()) {
        // std::max keeps the upper bound no lower than the lower one when the knob is larger than
        // the track.
        place.setY(std::clamp(wanted.y(), m_margins.top(), m_margins.top() + std::max(0, TrackLength())));
    } else {
        place.setX(std::clamp(wanted.x(), m_margins.left(), m_margins.left() + std::max(0, TrackLength())));
    }
    MoveKnob(place);
    const int value = GetPos();
    // The owner is told only when the value actually changes, not on every pixel moved.
    if (value != m_value) {
        m_value = value;
        CTMessageTarget::SendSliderChanged(Owner(), this);
    }
}

void CTSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag();
}

void CTSlider::EndDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    // The cursor comes back over the knob where it now is.
    QCursor::setPos(m_pressCursor + (m_knobRect.topLeft() - m_pressKnob));
    unsetCursor();
    // The looping drag sound started at the press ends with the drag.
    if (!m_pInfo->m_listSounds.empty())
        m_sound.Stop(m_pInfo->m_listSounds[0]);
}

void CTSlider::hideEvent(QHideEvent* event)
{
    // Hiding, losing activation and being disabled all end a drag, so the hidden cursor and the
    // sound do not outlast it.
    EndDrag();
    CTBackWnd::hideEvent(event);
}

void CTSlider::changeEvent(QEvent* event)
{
    CTBackWnd::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        EndDrag();
    // Reloading the knob swaps between its plain and grey picture; before creation there is
    // nothing to load.
    if (event->type() == QEvent::EnabledChange && m_created) {
        EndDrag();
        LoadKnob();
        Redraw();
    }
}

void CTSlider::keyPressEvent(QKeyEvent* event)
{
    int value = m_value;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: value += 1; break;
    case Qt::Key_Left:
    case Qt::Key_Down: value -= 1; break;
    case Qt::Key_PageUp: value += PageStep(); break;
    case Qt::Key_PageDown: value -= PageStep(); break;
    case Qt::Key_Home: value = GetMin(); break;
    case Qt::Key_End: value = GetMax(); break;
    // Other keys are ignored so they go on to the parent.
    default: event->ignore(); return;
    }
    // While dragging or disabled, slider keys are swallowed without moving the knob.
    if (m_dragging || !isEnabled())
        return;
    // Example: value 98 of 0..100 with a page step of 10 becomes 100; when already at 100, nothing
    // moves and nothing is sent.
    value = std::clamp(value, GetMin(), GetMax());
    if (value == m_value)
        return;
    SetPos(value, true);
    CTMessageTarget::SendSliderChanged(Owner(), this);
}

void CTSlider::focusInEvent(QFocusEvent* event)
{
    CTBackWnd::focusInEvent(event);
    // The focus ring is painted with the skin by the root, so its area is marked for repainting on
    // every focus change.
    CFocusRing::Invalidate(this);
}

void CTSlider::focusOutEvent(QFocusEvent* event)
{
    CTBackWnd::focusOutEvent(event);
    CFocusRing::Invalidate(this);
}
