// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CPreviewPanel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QPainter>

#include "app/look/CDialogLook.h"
#include "image/FitRect.h"

CPreviewPanel::CPreviewPanel(const QSize& size, QWidget* parent)
    : QWidget(parent)
{
    // The panel never resizes, so a picture decoded for its size fits as asked.
    setFixedSize(size);
}

void CPreviewPanel::ShowEmpty()
{
    m_shows = Shows::Empty;
    m_image = {};
    update();
}

void CPreviewPanel::ShowNoPreview()
{
    m_shows = Shows::NoPreview;
    m_image = {};
    update();
}

void CPreviewPanel::ShowImage(const QImage& image)
{
    // A null image is a failed decode and shows the no-preview picture instead.
    if (image.isNull())
        return ShowNoPreview();
    m_shows = Shows::Picture;
    m_image = image;
    update();
}

QRect CPreviewPanel::PictureRect() const
{
    if (m_image.isNull())
        return {};
    const CRect r = FitRect(CRect{0, 0, m_image.width(), m_image.height()}, CRect{0, 0, width(), height()});
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void CPreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background is painted in every state, so Empty shows only it and the frame.
    p.fillRect(rect(), QColor::fromRgba(CDialogLook::kPreviewBackground));
    if (m_shows == Shows::Picture) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(PictureRect(), m_image);
    } else if (m_shows == Shows::NoPreview) {
        if (!m_noPreview.isNull()) {
            // Stretched to the panel, nearest neighbour.
            p.drawImage(rect(), m_noPreview);
        } else {
            p.fillRect(rect(), Qt::black);
            p.setPen(QColor::fromRgba(CDialogLook::kSecondaryText));
            p.drawText(rect(), Qt::AlignCenter, tr("No preview"));
        }
    }
    // The one-pixel frame is drawn last, over any state; shrinking the rectangle by one keeps the
    // right and bottom edges inside the widget.
    p.setPen(QColor(0x3d, 0x4a, 0x60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CPreviewPanel::AttachTo(QFileDialog& dialog, QWidget* side)
{
    // The non-native dialog's layout is a grid; the side widget takes a new column spanning all
    // its rows. With any other layout the side is not placed, but the resize below still happens.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid)
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    // The file list keeps room for its names beside the panel: the dialog
    // opens wide enough for both (smaller screens get what they have).
    const int fileListWidth = 560;
    // The dialog only grows. For example, a side 180 pixels wide asks for 740×440, and expandedTo
    // keeps any larger current size.
    const QSize wanted(fileListWidth + side->sizeHint().width(), 440);
    dialog.resize(dialog.size().expandedTo(wanted));
}
