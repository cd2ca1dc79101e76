// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview panel of the file dialogs: a picture fitted into the panel
// with its proportions kept and centred, the "no preview" picture, or the
// empty background.

#include <QImage>
#include <QWidget>

class QFileDialog;

class CPreviewPanel : public QWidget {
    Q_OBJECT
public:
    enum class Shows { Empty, NoPreview, Picture };

    explicit CPreviewPanel(const QSize& size, QWidget* parent = nullptr);

    // The picture shown for files without a preview (from the resources);
    // a null image gives the plain black one.
    void SetNoPreviewImage(const QImage& image) { m_noPreview = image; update(); }
    void ShowEmpty();
    void ShowNoPreview();
    void ShowImage(const QImage& image);
    Shows Showing() const { return m_shows; }
    // Where the picture is drawn inside the panel.
    QRect PictureRect() const;

    // Puts a side panel to the right of a non-native file dialog's own
    // controls.
    static void AttachTo(QFileDialog& dialog, QWidget* side);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Shows m_shows = Shows::Empty;
    QImage m_image;
    QImage m_noPreview;
};
