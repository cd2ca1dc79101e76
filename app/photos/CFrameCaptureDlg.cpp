// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CFrameCaptureDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "image/qt/CDibPainter.h"
#include "skin/CUiPrompts.h"

// The size of the live picture area; the view label is 4 pixels larger to make room for its
// 2-pixel border.
static constexpr int kLiveWidth = 400, kLiveHeight = 300;

// A centred square label, side + 8 pixels wide, on a dark framed background, for one thumbnail.
static QLabel* Thumb(QWidget* parent, int side)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side + 8, side + 8);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: #1e2633; border: 1px solid #3d4a60; border-radius: 4px;"));
    return label;
}

CFrameCaptureDlg::CFrameCaptureDlg(const CCaptureDevice* device, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Take a photo with the camera"));
    CDialogLook::Apply(this);
    // A given device is copied; otherwise the first listed device is used. With no device
    // m_haveDevice stays false, so Connect opens nothing and showEvent warns and closes the
    // dialog.
    if (device) {
        m_device = *device;
        m_haveDevice = true;
    } else {
        const auto devices = CCaptureSource::ListDevices();
        if (!devices.empty()) {
            m_device = devices.front();
            m_haveDevice = true;
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* help = new QLabel(tr("Take pictures, then step to the best one and choose OK."), this);
    help->setProperty("role", "secondary");
    m_liveView = new QLabel(this);
    m_liveView->setFixedSize(kLiveWidth + 4, kLiveHeight + 4);
    m_liveView->setAlignment(Qt::AlignCenter);
    m_liveView->setStyleSheet(QStringLiteral("background: #141a24; border: 2px solid #3d4a60;"));

    m_live = new QPushButton(tr("Take pictures"), this);
    m_live->setCheckable(true);
    m_options = new QPushButton(tr("Options"), this);
    m_options->setEnabled(false); // sources have no settings dialog of their own here
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_live);
    controls->addWidget(m_options);
    controls->addStretch(1);

    m_left = new QPushButton(QStringLiteral("◀"), this);
    m_right = new QPushButton(QStringLiteral("▶"), this);
    m_thumbs[0] = Thumb(this, CFrameCapStrip::kThumbSide);
    // The middle slot is larger and has the highlighted border because ShowStrip puts the current
    // frame there, with its neighbours to the left and right.
    m_thumbs[1] = Thumb(this, CFrameCapStrip::kThumbSide + 8);
    m_thumbs[2] = Thumb(this, CFrameCapStrip::kThumbSide);
    m_thumbs[1]->setStyleSheet(QStringLiteral("background: #1e2633; border: 2px solid #4cc2a8; border-radius: 4px;"));
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(m_left);
    strip->addWidget(m_thumbs[0]);
    strip->addWidget(m_thumbs[1]);
    strip->addWidget(m_thumbs[2]);
    strip->addWidget(m_right);
    strip->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addSpacing(8);
    buttons->addWidget(cancel);

    column->addWidget(help);
    column->addSpacing(6);
    column->addWidget(m_liveView, 0, Qt::AlignHCenter);
    column->addLayout(controls);
    column->addLayout(strip);
    column->addSpacing(6);
    column->addLayout(buttons);

    connect(m_live, &QPushButton::toggled, this, &CFrameCaptureDlg::LiveToggled);
    connect(m_left, &QPushButton::clicked, this, [this] {
        m_strip.StepLeft();
        ShowStrip();
    });
    connect(m_right, &QPushButton::clicked, this, [this] {
        m_strip.StepRight();
        ShowStrip();
    });
    connect(m_ok, &QPushButton::clicked, this, &CFrameCaptureDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFrameCaptureDlg::reject);
    connect(&m_timer, &QTimer::timeout, this, &CFrameCaptureDlg::ShowLiveFrame);
    // Connect runs before UpdateButtons so that the button states reflect whether the camera
    // opened.
    Connect();
    UpdateButtons();
}

CFrameCaptureDlg::~CFrameCaptureDlg() = default;

void CFrameCaptureDlg::Connect()
{
    // Returns without a device or when the device cannot be opened; the camera then stays closed,
    // which showEvent and UpdateButtons check.
    if (!m_haveDevice || !m_camera.Open(m_device))
        return;
    ShowLiveFrame();
    // One live frame is shown at once; the timer then refreshes the view every 66 ms, about 15
    // frames a second.
    m_timer.start(66);
}

void CFrameCaptureDlg::ShowLiveFrame()
{
    CKXDib frame;
    // A failed grab leaves the previous picture in the view.
    if (!m_camera.IsOpen() || !m_camera.Grab(frame))
        return;
    int w = 0, h = 0;
    // LiveSize gives the size the frame is scaled to for the view.
    CCaptureSource::LiveSize(frame.GetWidth(), frame.GetHeight(), w, h);
    m_liveView->setPixmap(QPixmap::fromImage(CDibPainter::ToQImage(frame, false).scaled(w, h)));
}

void CFrameCaptureDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The warning is posted through a zero-delay timer, so it appears after the dialog is on
    // screen and reject runs from the event loop rather than inside showEvent; m_warned keeps a
    // later show from warning again.
    if (!m_camera.IsOpen() && !m_warned) {
        m_warned = true;
        QTimer::singleShot(0, this, [this] {
            CUiPrompts::Error(this, QStringLiteral("IDS_FRAME_CAP_ERROR_DRIVER"), {}, QStringLiteral("IDS_WARNING"));
            reject();
        });
    }
}

void CFrameCaptureDlg::LiveToggled(bool grab)
{
    if (grab) {
        // If recording fails, the button is unchecked with its signals blocked so that LiveToggled
        // does not run again for the unchecked state, and the live view carries on.
        if (!m_burst.Record(m_camera)) {
            CUiPrompts::Error(this, QStringLiteral("IDS_FRAME_CAP_ERROR_FRAME"), QString::fromStdString(m_burst.LastError()),
                              QStringLiteral("IDS_WARNING"));
            const QSignalBlocker block(m_live);
            m_live->setChecked(false);
            return UpdateButtons();
        }
        // The live timer and the camera are stopped before the strip reads the burst file.
        m_timer.stop();
        m_camera.Close();
        // A burst the strip cannot read is deleted and the dialog returns to the live picture,
        // again unchecking the button without a second LiveToggled call.
        if (!m_strip.Load(m_burst.Path())) {
            CUiPrompts::Error(this, QStringLiteral("IDS_FRAME_CAP_UNSUPPORTED"), {}, QStringLiteral("IDS_WARNING"));
            m_burst.Remove();
            const QSignalBlocker block(m_live);
            m_live->setChecked(false);
            Connect();
            return UpdateButtons();
        }
        m_live->setText(tr("Back to live picture"));
        ShowStrip();
    } else {
        // Leaving the strip drops it and its burst file, clears the thumbnails and the view, and
        // reopens the camera.
        m_strip.Discard();
        m_burst.Remove();
        m_live->setText(tr("Take pictures"));
        for (QLabel* t : m_thumbs)
            t->clear();
        m_liveView->clear();
        Connect();
    }
    UpdateButtons();
}

void CFrameCaptureDlg::ShowStrip()
{
    const int index = m_strip.Index();
    for (int k = 0; k < 3; ++k) {
        // Slot k shows frame index - 1 + k. Past either end Thumbnail gives null and the slot is
        // cleared, so at index 0 the left slot stays empty.
        const CKXDib* thumb = m_strip.Thumbnail(index - 1 + k);
        if (thumb)
            m_thumbs[k]->setPixmap(QPixmap::fromImage(CDibPainter::ToQImage(*thumb, false)));
        else
            m_thumbs[k]->clear();
    }
    CKXDib frame;
    // The large view shows the current frame read at full size, then scaled like the live picture.
    if (m_strip.ReadFrame(index, frame)) {
        int w = 0, h = 0;
        CCaptureSource::LiveSize(frame.GetWidth(), frame.GetHeight(), w, h);
        m_liveView->setPixmap(QPixmap::fromImage(CDibPainter::ToQImage(frame, false).scaled(w, h)));
    }
    UpdateButtons();
}

void CFrameCaptureDlg::UpdateButtons()
{
    // The live button stays usable while either the camera is open or a strip is loaded, so there
    // is always a way back; OK needs a loaded strip.
    m_live->setEnabled(m_camera.IsOpen() || m_strip.IsLoaded());
    m_left->setEnabled(m_strip.CanStepLeft());
    m_right->setEnabled(m_strip.CanStepRight());
    m_ok->setEnabled(m_strip.IsLoaded());
}

void CFrameCaptureDlg::Finish()
{
    // Both OK and Cancel run this, so the burst file and the camera are released on either way
    // out.
    m_timer.stop();
    m_strip.Discard();
    m_burst.Remove();
    m_camera.Close();
}

void CFrameCaptureDlg::accept()
{
    // Without a loaded strip, or when the frame cannot be read, OK does nothing and the dialog
    // stays open.
    if (!m_strip.IsLoaded() || !m_strip.ReadFrame(m_strip.Index(), m_result))
        return;
    Finish();
    QDialog::accept();
}

void CFrameCaptureDlg::reject()
{
    // After Cancel, Result() is an empty picture.
    m_result.Destroy();
    Finish();
    QDialog::reject();
}
