// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotate dialog: tilts the photo in its plane or warps the head about
// its vertical axis, with a preview that follows the slider. It works on a
// copy; the caller applies Angle() to the photo when the dialog is
// accepted (CPhotoEdit Tilt or Warp).

#include <QDialog>
#include <QImage>

#include "app/photos/CRotateSlider.h"
#include "image/CKXDib.h"

class QLabel;
class QSlider;

class CTRotateDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 360;
    static constexpr int kPreviewHeight = 270;

    CTRotateDialog(CRotateSlider::Mode mode, const CKXDib& photo, QWidget* parent = nullptr);

    CRotateSlider::Mode Mode() const { return m_mode; }
    // The angle in degrees the slider stands at.
    double Angle() const { return m_angle; }
    QSlider* Slider() const { return m_slider; }
    const QImage& Preview() const { return m_preview; }

private:
    void SliderMoved(int position);
    void Rebuild();

    CRotateSlider::Mode m_mode;
    CKXDib m_unrotated; // the photo at preview size
    QImage m_preview;
    double m_angle = 0.0;
    QSlider* m_slider = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_value = nullptr;
};
