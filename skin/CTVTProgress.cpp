// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTVTProgress.h"

#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CTRootWnd.h"
#include "skin/CSkinScale.h"
#include "skin/SkinResources.h"

// Plays the record's pictures as an animated progress display. A precise timer drives OnTick,
// which loads one picture per tick as the background, stepping up while opening and down while
// closing, and stops itself at the end of the range; Animate waits in a nested event loop for that
// stop. Open and Close set the phase around that wait, DrawBar picks a picture from the position
// while open, and paintEvent draws the composed bitmap itself only where the root does not.
CTVTProgress::CTVTProgress()
{
    // The shape comes from the record's size, not from a background.
    SetUseRegion(false);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTick(); });
}

CTVTProgress::~CTVTProgress() = default;

// std::max keeps a zero-sized record from asking for an empty composed bitmap.
bool CTVTProgress::OnCreate()
{
    // No background: the frames take its place one after another.
    return MakeComposed(std::max(1, width()), std::max(1, height()));
}

bool CTVTProgress::LoadFrame(int index)
{
    const auto& images = m_pInfo->m_listImages;
    if (index < 0 || size_t(index) >= images.size())
        return false;
    std::unique_ptr<CKXDib> frame = LoadSkinBitmap(m_pFile, images[size_t(index)], m_scale);
    // Set even when the load fails, so DrawBar does not try the same missing picture again on
    // every redraw; the old background then stays.
    m_lastFrame = index;
    if (!frame)
        return false;
    m_background = std::move(frame);
    return true;
}

void CTVTProgress::OnTick()
{
    if (m_phase == kOpening) {
        // With the first intro picture 1 and six intro pictures, the ticks load pictures 1 through
        // 7, and the timer stops after 7, when m_frame has reached 8.
        LoadFrame(m_frame++);
        if (m_frame > FirstIntroFrame() + IntroFrameCount())
            m_timer.stop();
    } else if (m_phase == kClosing) {
        // Closing loads 6 down to 1 and stops once m_frame falls to 0.
        LoadFrame(m_frame--);
        if (m_frame < FirstIntroFrame())
            m_timer.stop();
    } else {
        m_timer.stop();
    }
    Redraw();
}

void CTVTProgress::Animate()
{
    QWidget* top = window();
    const bool wasEnabled = top->isEnabled();
    if (top != this)
        top->setEnabled(false);
    QEventLoop loop;
    // Connected after OnTick, so on the tick where OnTick stops the timer this handler already
    // sees it inactive; tied to loop, the connection ends when loop goes out of scope.
    connect(&m_timer, &QTimer::timeout, &loop, [this, &loop] {
        if (!m_timer.isActive())
            loop.quit();
    });
    m_timer.start();
    loop.exec();
    if (top != this)
        top->setEnabled(wasEnabled);
}

void CTVTProgress::Open()
{
    if (!m_created || m_phase != kIdle)
        return;
    m_phase = kOpening;
    m_frame = FirstIntroFrame();
    // Clears an earlier run's picture before the first intro picture is drawn.
    if (m_composed)
        m_composed->FillValue(0);
    Animate();
    m_phase = kOpen;
}

void CTVTProgress::Close()
{
    if (m_phase != kOpen)
        return;
    m_phase = kClosing;
    m_frame = FirstIntroFrame() + IntroFrameCount() - 1;
    Animate();
    if (m_composed)
        m_composed->FillValue(0);
    // Idle, the display keeps no picture, and paintEvent draws nothing.
    m_background.reset();
    m_phase = kIdle;
    Redraw();
}

void CTVTProgress::setVisible(bool visible)
{
    // Close must run before the base class hides the widget, while the reverse animation can still
    // be seen.
    if (!visible && m_phase == kOpen && isVisible())
        Close();
    CTProgress::setVisible(visible);
    if (visible)
        raise();
}

int CTVTProgress::Redraw(const QRect* rect)
{
    const int result = CTProgress::Redraw(rect);
    if (isVisible())
        update(rect ? *rect : this->rect());
    return result;
}

void CTVTProgress::paintEvent(QPaintEvent* event)
{
    auto* root = qobject_cast<CTRootWnd*>(m_root.data());
    if (!root || !m_composed || m_phase == kIdle)
        return;
    // Only where the root does not paint: elsewhere its picture already
    // holds this one.
    const QPoint at = mapTo(root, QPoint(0, 0));
    const QRect mine(at, size());
    const QRegion covered = (QRegion(mine) - root->PaintableRegion(mine)).translated(-at) & event->region();
    if (covered.isEmpty())
        return;
    // The frames' round edge is see-through: the view shows round it.
    QImage picture = CDibPainter::ToQImage(*m_composed, true);
    picture.setDevicePixelRatio(m_composed->GetScale());
    QPainter painter(this);
    painter.setClipRegion(covered);
    painter.drawImage(QPoint(0, 0), picture);
}

void CTVTProgress::DrawBar(const QRect& rect)
{
    if (!m_composed)
        return;
    if (m_phase == kOpen) {
        // Position m_min maps to picture 7 and m_max to 7 + 19 = 26.
        const int frame = FirstProgressFrame() + MulDiv(m_pos - m_min, ProgressFrameCount(), m_max - m_min);
        if (frame != m_lastFrame)
            LoadFrame(frame);
    }
    if (m_background)
        CSkinScale::Draw(*m_background, *m_composed, rect, QPoint(0, 0), false);
}
