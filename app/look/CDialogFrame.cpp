// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/look/CDialogFrame.h"

#include "app/look/CDialogLook.h"
#include "app/look/CDialogTips.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>
#include <cmath>

#include "skin/CTDialog.h"
#include "skin/CTSound.h"
#include "skin/CTWnd.h"

static const char* const kOpenSound = "WAV_DLG_OPEN";
static constexpr QRgb kTitleTop = 0xff34405a, kTitleBottom = 0xff2b3446;
// The title's left edge, as in the skinned dialogs.
static constexpr int kTitleLeft = 16;

// The container of the nearest skinned window above w: the program's
// sounds live there.
static CXRFile* SkinFile(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* window = dynamic_cast<const CTWnd*>(w); window && window->File())
            return window->File();
        if (auto* dialog = dynamic_cast<const CTDialog*>(w); dialog && dialog->File())
            return dialog->File();
    }
    return nullptr;
}

CDialogFrame* CDialogFrame::Attach(QWidget* dialog)
{
    if (CDialogFrame* frame = Of(dialog))
        return frame;
    return new CDialogFrame(dialog); // owned by the dialog
}

CDialogFrame* CDialogFrame::Of(const QWidget* dialog)
{
    return dialog ? dialog->findChild<CDialogFrame*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QRegion CDialogFrame::Outline(const QSize& size)
{
    const int w = size.width(), h = size.height();
    const int r = std::min({ kRadius, w / 2, h / 2 });
    QRegion region(0, r, w, h - 2 * r);
    for (int y = 0; y < r; ++y) {
        // The row's inset at the circle through the pixel centres.
        const double dy = r - y - 0.5;
        const int inset = int(std::lround(r - std::sqrt(double(r) * r - dy * dy)));
        region += QRect(inset, y, w - 2 * inset, 1);
        region += QRect(inset, h - 1 - y, w - 2 * inset, 1);
    }
    return region;
}

CDialogFrame::CDialogFrame(QWidget* dialog)
    : QWidget(dialog)
    , m_dialog(dialog)
{
    setObjectName(QStringLiteral("DlgFrame"));
    dialog->setWindowFlag(Qt::FramelessWindowHint, true);
    // The rounded corner would cut the size grip in half; framed dialogs
    // keep their size, as the skinned ones do.
    if (auto* qdialog = qobject_cast<QDialog*>(dialog))
        qdialog->setSizeGripEnabled(false);
    // The dialog's layout starts below the title bar.
    QMargins margins = dialog->contentsMargins();
    margins.setTop(margins.top() + kTitleHeight);
    dialog->setContentsMargins(margins);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("DlgTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setText(dialog->windowTitle());
    dialog->installEventFilter(this);
    lower();
    Fit();
}

void CDialogFrame::Fit()
{
    setGeometry(m_dialog->rect());
    if (m_dialog->mask().boundingRect().size() != m_dialog->size())
        m_dialog->setMask(Outline(m_dialog->size()));
    m_title->setGeometry(kTitleLeft, 1, std::max(0, width() - 2 * kTitleLeft), kTitleHeight - 2);
}

bool CDialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog) {
        switch (event->type()) {
        case QEvent::Resize: Fit(); break;
        case QEvent::WindowTitleChange: m_title->setText(m_dialog->windowTitle()); break;
        case QEvent::Show:
            lower(); // below controls added after the frame
            Fit();
            if (!m_opened) {
                m_opened = true;
                PlayOpenSound();
            }
            // Tips the skinned way, also for controls added since.
            CDialogTips::Adopt(m_dialog, SkinFile(m_dialog->parentWidget()));
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDialogFrame::PlayOpenSound()
{
    if (CXRFile* file = SkinFile(m_dialog->parentWidget()))
        CTSound().Play(file, kOpenSound, false);
}

void CDialogFrame::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(CDialogLook::kPanel));
    QLinearGradient title(0, 0, 0, kTitleHeight);
    title.setColorAt(0, QColor::fromRgba(kTitleTop));
    title.setColorAt(1, QColor::fromRgba(kTitleBottom));
    p.fillRect(0, 0, w, kTitleHeight, title);
    p.fillRect(0, kTitleHeight - 1, w, 1, QColor::fromRgba(CDialogLook::kShade));

    // The 1-px frame along the rounded outline: lit at the top and left,
    // shaded at the bottom and right.
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), kRadius - 0.5, kRadius - 0.5);
    p.setPen(QPen(QColor::fromRgba(CDialogLook::kHighlight), 1));
    p.drawPath(outline);
    p.setClipRegion(QRegion(QPolygon({ QPoint(w, 0), QPoint(w, h), QPoint(0, h) })));
    p.setPen(QPen(QColor::fromRgba(CDialogLook::kShade), 1));
    p.drawPath(outline);
}

void CDialogFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().y() >= kTitleHeight)
        return event->ignore();
    // A window manager moves the window itself when it can; otherwise the
    // frame follows the mouse.
    if (QWindow* window = m_dialog->windowHandle(); window && window->startSystemMove())
        return;
    m_dragging = true;
    m_grab = event->globalPosition().toPoint() - m_dialog->pos();
}

void CDialogFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return event->ignore();
    m_dialog->move(event->globalPosition().toPoint() - m_grab);
}

void CDialogFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return event->ignore();
    m_dragging = false;
}
