// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/ScreenSaverWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

#include "image/qt/CDibPainter.h"
#include "platform/CProfile.h"
#include "project/C3DEffectArray.h"
#include "saver/CSaverLogo.h"
#include "saver/ScreenSaverProject.h"

ScreenSaverWindow::ScreenSaverWindow(QWidget* parent)
    : C3DWindow(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    SetShowBackgroundWhenIdle(false);
}

ScreenSaverWindow::~ScreenSaverWindow() = default;

void ScreenSaverWindow::SetEndsOnInput(bool ends)
{
    m_endsOnInput = ends;
}

bool ScreenSaverWindow::StartAnimation(ScreenSaverProject& project, CDisplayDevice* display)
{
    m_plain = false;
    SetEffectArray(&project.GetEffectArray());
    if (!CreateRenderer(display))
        return false;
    SetObject(&project.GetObject());
    SetTexture(project.GetTexture());
    // The larger texture starts after the first frame, its photos' lighting
    // balanced as the program's settings say; a project read from memory
    // has no file to paint from.
    m_painted.SetView(this);
    m_painted.Start(project.GetPath(), project.GetObject(),
        CProfile().GetProfileInt("Current", "AdjustIllumination", 1) != 0);
    C3DEffectArray& strip = project.GetEffectArray();
    strip.ApplyKeyframe(strip.FirstKeyframe(), &project.GetObject(), &Camera(), &Lights());
    Play(kSteps);
    update();
    return true;
}

CRect ScreenSaverWindow::RectInParent() const
{
    return CRect { 0, 0, width(), height() };
}

void ScreenSaverWindow::PrepareBackground()
{
    if (m_backgroundReady)
        return;
    m_backgroundReady = true;
    const int w = width(), h = height();
    if (w <= 0 || h <= 0 || !m_background.Create(w, h, 32))
        return;
    m_background.FillValue(0xFF000000u);
    if (!m_clearBackground && !m_desktop.isNull()) {
        QImage picture = m_desktop.size() == QSize(w, h)
            ? m_desktop
            : m_desktop.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Opaque, as the desktop has no alpha.
        CDibPainter::FromQImage(picture.convertToFormat(QImage::Format_RGB32), m_background);
    }
    m_desktop = QImage();  // kept in the background now
    SetSkinBitmap(&m_background);
}

void ScreenSaverWindow::paintEvent(QPaintEvent* event)
{
    if (Object() && IsRendererReady()) {
        PrepareBackground();
        C3DWindow::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_plain) {
        const QImage& logo = CSaverLogo::Image();
        painter.drawImage((width() - logo.width()) / 2, (height() - logo.height()) / 2, logo);
    }
}

void ScreenSaverWindow::RequestClose()
{
    if (!m_endsOnInput || m_checking || m_closing)
        return;
    m_checking = true;
    const bool passed = !m_passwordCheck || m_passwordCheck();
    m_checking = false;
    if (!passed) {
        // The next movement asks again.
        m_havePointer = false;
        return;
    }
    m_closing = true;
    Stop();
    close();
}

void ScreenSaverWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->globalPosition();
    if (!m_havePointer) {
        // The first report only says where the pointer rests.
        m_havePointer = true;
        m_pointer = position;
        return;
    }
    if (position != m_pointer)
        RequestClose();
}

void ScreenSaverWindow::mousePressEvent(QMouseEvent*)
{
    RequestClose();
}

void ScreenSaverWindow::keyPressEvent(QKeyEvent*)
{
    RequestClose();
}

void ScreenSaverWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Only a window that had the focus can lose it; a window manager
        // that never activates us must not end the saver at once.
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive)
            RequestClose();
    }
    C3DWindow::changeEvent(event);
}

void ScreenSaverWindow::closeEvent(QCloseEvent* event)
{
    // Only our own close request ends the saver; a close from elsewhere
    // (the window manager, say) is ignored as the input rules decide.
    if (!m_closing && m_endsOnInput) {
        event->ignore();
        return;
    }
    C3DWindow::closeEvent(event);
}
