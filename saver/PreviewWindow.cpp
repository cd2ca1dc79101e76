// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/PreviewWindow.h"

#include <QPainter>

#include "saver/CSaverLogo.h"

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills every pixel with black before the logo, so Qt need not erase the widget
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage& logo = CSaverLogo::Image();
    // At widths of 240 and more the logo is drawn unscaled. A 160-wide preview gets 80 * 160 / 240
    // = 53 pixels of height through integer division, which keeps the aspect ratio.
    if (width() >= logo.width()) {
        painter.drawImage(0, 0, logo);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const int h = logo.height() * width() / logo.width();
        painter.drawImage(QRect(0, 0, width(), h), logo);
    }
}
