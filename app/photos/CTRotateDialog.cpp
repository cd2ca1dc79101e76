// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CTRotateDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "face/CFaceBitmapProcessor.h"
#include "image/FitRect.h"
#include "image/qt/CDibPainter.h"

// The checked background that shows through masked parts.
static QImage Tiles(const QSize& size)
{
    QImage tiles(size, QImage::Format_RGB32);
    QPainter p(&tiles);
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0x3a, 0x45, 0x58) : QColor(0x2e, 0x38, 0x4a));
    return tiles;
}

// A smaller copy is kept, so each slider move turns only the preview-sized picture and never the
// full photo. When the photo already fits inside 360 by 270, or the fitted size drops below 4
// pixels on either side, the copy keeps the photo's own size. An empty photo leaves the copy
// empty, and the preview then shows only tiles.
CTRotateDialog::CTRotateDialog(CRotateSlider::Mode mode, const CKXDib& photo, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
{
    const bool tilt = mode == CRotateSlider::Tilt;
    setWindowTitle(tilt ? tr("Tilt the photo") : tr("Warp the photo"));
    CDialogLook::Apply(this);

    if (!photo.IsEmpty()) {
        m_unrotated.CopyFrom(photo);
        const CRect fit = FitRect(CRect{0, 0, photo.GetWidth(), photo.GetHeight()}, CRect{0, 0, kPreviewWidth, kPreviewHeight});
        // Resampling happens only to shrink. A 720 by 540 photo is fitted to 360 by 270 and scaled
        // down, while a 200 by 150 photo is left as it is.
        if (fit.Width() >= 4 && fit.Height() >= 4 && fit.Width() < photo.GetWidth())
            CFaceBitmapProcessor().Resample(m_unrotated, fit.Width(), fit.Height());
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* help = new QLabel(tilt ? tr("Move the slider until the eyes are level.")
                                 : tr("Move the slider until the head looks straight into the camera."),
                            this);
    help->setProperty("role", "secondary");
    m_view = new QLabel(this);
    m_view->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_view->setAlignment(Qt::AlignCenter);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(CRotateSlider::Minimum(mode), CRotateSlider::Maximum(mode));
    m_slider->setValue(CRotateSlider::Initial(mode));
    auto* left = new QLabel(tilt ? QStringLiteral("↺") : QStringLiteral("◀"), this);
    auto* right = new QLabel(tilt ? QStringLiteral("↻") : QStringLiteral("▶"), this);
    m_value = new QLabel(this);
    m_value->setMinimumWidth(56);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(left);
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(right);
    sliderRow->addWidget(m_value);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addSpacing(8);
    buttons->addWidget(cancel);

    column->addWidget(help);
    column->addSpacing(6);
    column->addWidget(m_view, 0, Qt::AlignHCenter);
    column->addLayout(sliderRow);
    column->addSpacing(6);
    column->addLayout(buttons);
    // This is connected after setValue, so setting the starting position fires no rebuild. The
    // explicit Rebuild() below draws the first preview with m_angle as it starts.
    connect(m_slider, &QSlider::valueChanged, this, &CTRotateDialog::SliderMoved);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Rebuild();
}

void CTRotateDialog::SliderMoved(int position)
{
    const double angle = CRotateSlider::Angle(m_mode, position);
    // Positions that give the same angle as the last one skip the rebuild, so the slider does not
    // turn the picture again for nothing.
    if (angle == m_angle)
        return;
    m_angle = angle;
    Rebuild();
}

void CTRotateDialog::Rebuild()
{
    // The label shows the angle signed to one decimal, for example +2.5° or -0.5°.
    m_value->setText(QString::asprintf("%+.1f°", m_angle));
    QImage shown = Tiles(QSize(kPreviewWidth, kPreviewHeight));
    if (!m_unrotated.IsEmpty()) {
        CKXDib turned;
        const CFaceBitmapProcessor processor;
        // Tilt rotates in the picture's plane and fills uncovered corners with the mask colour,
        // while warp turns the head. Either call may fail.
        const bool ok = m_mode == CRotateSlider::Tilt ? processor.Rotate(m_unrotated, turned, m_angle, 0xff00ff, true) != 0
                                                      : processor.Turn(m_unrotated, turned, m_angle) != 0;
        // A failed or empty turn falls back to the unturned copy, so the preview never goes blank
        // while a photo is loaded.
        const CKXDib& source = ok && !turned.IsEmpty() ? turned : m_unrotated;
        // The picture is converted to ARGB32 so that masked pixels can be made transparent below.
        QImage picture = CDibPainter::ToQImage(source, false).convertToFormat(QImage::Format_ARGB32);
        // The mask colour shows the tiles.
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] & 0xffffff) == 0xff00ff)
                    line[x] = 0;
        }
        QPainter p(&shown);
        // The turned picture can be larger than the preview, so it is fitted again before being
        // drawn over the tiles.
        const CRect r = FitRect(CRect{0, 0, picture.width(), picture.height()}, CRect{0, 0, kPreviewWidth, kPreviewHeight});
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), picture);
    }
    // The preview image is kept as well as shown, so Preview() returns exactly what the label
    // displays.
    m_preview = shown;
    m_view->setPixmap(QPixmap::fromImage(shown));
}
