// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CFocusRing.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include "skin/CTMessageTarget.h"

// The design's accent.
static const QColor kAccent(0x4c, 0xc2, 0xa8);

QWidget* CFocusRing::FocusedControl(const QWidget* root)
{
    // The window's focus, active or not: a window in the background keeps
    // showing where the keyboard will be when it comes back.
    QWidget* focus = root->window()->focusWidget();
    if (!focus || focus == root || !focus->isVisible() || !root->isAncestorOf(focus))
        return nullptr;
    // Only the skin's own controls: widgets that draw themselves show their
    // focus their own way.
    if (!dynamic_cast<CTMessageTarget*>(focus))
        return nullptr;
    return focus;
}

QRect CFocusRing::Area(const QWidget* control, const QWidget* root)
{
    const QPoint origin = control->mapTo(root, QPoint(0, 0));
    const int out = kGap + kWidth;
    return QRect(origin, control->size()).adjusted(-out, -out, out, out);
}

void CFocusRing::Paint(QPainter& painter, const QWidget* root)
{
    const QWidget* control = FocusedControl(root);
    if (!control)
        return;
    painter.save();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kAccent, kWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path: the path runs through the middle of the ring.
    const QRectF ring = QRectF(Area(control, root)).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
    painter.drawRoundedRect(ring, kRadius, kRadius);
    painter.restore();
}

void CFocusRing::Invalidate(QWidget* control)
{
    if (!control)
        return;
    QWidget* root = CTMessageTarget::FindRoot(control);
    if (!root)
        root = control->window();
    root->update(Area(control, root).adjusted(-1, -1, 1, 1));
}
