// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/CSaverLogo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the logo onto a fully transparent kWidth x kHeight image with antialiasing. The mark
// fills the left 80 x 80 square, and the two lines of text fill the rest up to x = 240.
QImage Draw()
{
    QImage image(CSaverLogo::kWidth, CSaverLogo::kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The ring and, inside it, a head in profile facing right.
    const QColor accent(255, 170, 60);
    p.setPen(QPen(accent, 4));
    p.setBrush(Qt::NoBrush);
    // The 68 x 68 ring is centred at (40, 40). Its 4-pixel pen reaches 2 pixels to each side, so
    // the stroke spans 4..76 and stays inside the 80-pixel height.
    p.drawEllipse(QRectF(6, 6, 68, 68));
    QPainterPath head;
    head.moveTo(30, 64);
    head.cubicTo(22, 52, 20, 36, 26, 26);
    head.cubicTo(32, 14, 52, 12, 58, 26);
    head.lineTo(60, 36);
    head.lineTo(64, 42);
    head.lineTo(59, 44);
    head.cubicTo(60, 50, 58, 54, 50, 54);
    head.lineTo(48, 64);
    head.closeSubpath();
    // The diagonal gradient runs from the light top-left of the head to the dark bottom-right. The
    // head is drawn without a pen, so it has no outline.
    QLinearGradient skin(20, 14, 64, 64);
    skin.setColorAt(0, QColor(250, 230, 200));
    skin.setColorAt(1, QColor(200, 130, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawPath(head);

    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(235, 235, 235));
    // The box ends at 84 + 156 = 240, the image's right edge, so the text is clipped there instead
    // of spilling outside.
    p.drawText(QRectF(84, 8, 156, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vultora"));
    font.setPixelSize(14);
    font.setBold(false);
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRectF(86, 50, 154, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Screen Saver"));
    return image;
}

} // namespace

const QImage& CSaverLogo::Image()
{
    // A function-local static is drawn on the first call only, and its initialisation is
    // thread-safe by the language rules. Every later call returns the same image.
    static const QImage logo = Draw();
    return logo;
}
