// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture dialog: the camera's live picture; "Take pictures" grabs a
// burst of 15 frames into a temporary file and shows them as a strip of
// thumbnails to step through; OK hands back the chosen frame at full size.
// The burst file goes away on every way out.

#include <QDialog>
#include <QTimer>
#include <memory>

#include "image/CKXDib.h"
#include "media/CCaptureSource.h"
#include "media/CFrameBurst.h"
#include "media/CFrameCapStrip.h"

class QLabel;
class QPushButton;

class CFrameCaptureDlg : public QDialog {
    Q_OBJECT
public:
    // The camera: the given device, else the first one present.
    explicit CFrameCaptureDlg(const CCaptureDevice* device = nullptr, QWidget* parent = nullptr);
    ~CFrameCaptureDlg() override;

    // The chosen frame after OK.
    CKXDib& Result() { return m_result; }

    QPushButton* LiveButton() const { return m_live; }
    QPushButton* LeftButton() const { return m_left; }
    QPushButton* RightButton() const { return m_right; }
    QPushButton* OkButton() const { return m_ok; }
    const CFrameBurst& Burst() const { return m_burst; }
    const CFrameCapStrip& Strip() const { return m_strip; }
    bool HasCamera() const { return m_camera.IsOpen(); }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Connect();
    void LiveToggled(bool grab);
    void ShowLiveFrame();
    void ShowStrip();
    void UpdateButtons();
    void Finish();

    CCaptureDevice m_device;
    bool m_haveDevice = false;
    CCaptureSource m_camera;
    CFrameBurst m_burst;
    CFrameCapStrip m_strip;
    CKXDib m_result;
    QTimer m_timer;
    bool m_warned = false;
    QLabel* m_liveView = nullptr;
    QLabel* m_thumbs[3] = {};
    QPushButton* m_live = nullptr;
    QPushButton* m_options = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QPushButton* m_ok = nullptr;
};
