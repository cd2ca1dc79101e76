// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The photo view of the photo dialog: the photo being prepared, fitted
// into the view, with the tool in use: the crop frame (drawn with the
// mouse, moved by dragging inside it), the magic wand (a click masks the
// background there) or the mask brush (painting background).

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class CPhotoEdit;

class CPhotoView : public QWidget {
    Q_OBJECT
public:
    enum class Tool { None, Crop, Wand, Mask };

    CPhotoView(CPhotoEdit& edit, QWidget* parent = nullptr);

    void SetTool(Tool tool);
    Tool CurrentTool() const { return m_tool; }
    void SetBrushDiameter(int pixels) { m_brush = pixels; }
    // The photo changed: redraw it.
    void Refresh();

    // Where the photo is drawn, and the mapping of view points to photo
    // pixels.
    QRect PhotoRect() const;
    QPoint ToPhoto(const QPoint& viewPoint) const;
    QRect ToView(const QRect& photoRect) const;

signals:
    void Edited();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    CPhotoEdit& m_edit;
    QImage m_shown; // the photo as an upright picture
    Tool m_tool = Tool::None;
    int m_brush = 12;
    bool m_dragging = false;
    bool m_moving = false;
    QPoint m_anchor;  // photo pixels
    QPoint m_last;    // photo pixels
    QRect m_startCrop;
};
