// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTDialog.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "container/CXRFile.h"
#include "image/CAlphaRegion.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "skin/CFocusRing.h"
#include "skin/CTButton.h"
#include "skin/CTSound.h"
#include "skin/CToolTipWnd.h"
#include "skin/CSkinScale.h"
#include "skin/CTWnd.h"
#include "skin/SkinResources.h"

// Copies piece over target at every step from (x0, y) to the right edge.
static void TileRow(const CKXDib& piece, CKXDib& target, int y, bool blend)
{
    // The last tile is cut to what is left: a 100-wide target with a 30-wide piece gets copies at
    // 0, 30, 60 and 90, the last only 10 wide.
    for (int x = 0; x < target.GetWidth(); x += piece.GetWidth()) {
        const int w = std::min(piece.GetWidth(), target.GetWidth() - x);
        if (blend)
            piece.BlendRect(target, x, y, w, piece.GetHeight(), 0, 0);
        else
            piece.CopyRect(target, x, y, w, piece.GetHeight(), 0, 0);
    }
}

static void TileColumn(const CKXDib& piece, CKXDib& target, int x)
{
    for (int y = 0; y < target.GetHeight(); y += piece.GetHeight()) {
        const int h = std::min(piece.GetHeight(), target.GetHeight() - y);
        // Columns are always blended, so a bevel's transparent pixels let the background show
        // through.
        piece.BlendRect(target, x, y, piece.GetWidth(), h, 0, 0);
    }
}

// Rounds the four corners: the alpha of the mask's top-left quarter
// (mirrored for the other corners) multiplies the background's alpha.
static void CutCorners(const CKXDib& mask, CKXDib& target)
{
    // The radius is also capped at half the target so opposite corners never overlap: an 8 by 8
    // mask on a 10 by 40 target gives r = 5.
    const int r = std::min({ mask.GetWidth(), mask.GetHeight(), target.GetWidth() / 2, target.GetHeight() / 2 });
    const int w = target.GetWidth(), h = target.GetHeight();
    for (int y = 0; y < r; ++y) {
        // Rows are indexed from the bottom, so row h - 1 - y is the y-th line from the top; the
        // mask is read the same way.
        const uint8_t* m = mask.GetRow(mask.GetHeight() - 1 - y);
        uint8_t* top = target.GetRow(h - 1 - y);
        uint8_t* bottom = target.GetRow(y);
        for (int x = 0; x < r; ++x) {
            // Alpha is byte 3 of each 4-byte pixel; a mask alpha of 128 turns 200 into 200 * 128 /
            // 255 = 100.
            const unsigned a = m[4 * x + 3];
            // One mask value shapes the mirrored pixel in all four corners.
            for (uint8_t* p : { top + 4 * x, top + 4 * (w - 1 - x), bottom + 4 * x, bottom + 4 * (w - 1 - x) })
                p[3] = uint8_t(p[3] * a / 255);
        }
    }
}

CTDialog::CTDialog(QWidget* parent, CXRFile* file, const std::string& skinName, int templateId)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_parentWindow(parent)
    , m_templateId(templateId)
{
    // paintEvent covers every requested rectangle from the composed bitmap, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setModal(true);
    // Without a container nothing is loaded and LoadResult stays kBadArgument.
    if (file)
        m_loadResult = LoadSkin(file, skinName);
}

CTDialog::~CTDialog()
{
    if (m_parentDisabled && m_parentWindow)
        m_parentWindow->setEnabled(true);
}

int CTDialog::LoadSkin(CXRFile* file, const std::string& name)
{
    if (!file)
        return kBadArgument;
    // A missing record returns before any member changes, so an earlier skin stays intact.
    std::unique_ptr<CWndInfo> info = LoadSkinRecord(file, name);
    if (!info)
        return kMissing;
    m_pFile = file;
    m_pInfo = std::move(info);
    setWindowTitle(QString::fromStdString(m_pInfo->m_strTitle));
    // The ratio is read before the picture is loaded so the picture comes at the screen's ratio.
    m_scale = CTWnd::DeviceRatioOf(this);
    // Negative record sizes become 0, and an empty size makes BuildDefaultBackground fail.
    m_backSize = QSize(std::max(0, m_pInfo->m_nWidth), std::max(0, m_pInfo->m_nHeight));
    const auto& images = m_pInfo->m_listImages;
    // The record's first picture name is the background; an empty list or an empty name selects
    // the tiled default instead.
    if (!images.empty() && !images[0].empty()) {
        std::unique_ptr<CKXDib> picture = LoadSkinBitmap(file, images[0], m_scale);
        if (!picture)
            return kMissing;
        // The picture is copied into a 32-bit bitmap of its own, so the background always has an
        // alpha channel, whatever the loaded picture's format.
        m_background = std::make_unique<CKXDib>();
        if (!m_background->Create(picture->GetWidth(), picture->GetHeight(), 32)
            || !picture->CopyRect(*m_background, 0, 0, picture->GetWidth(), picture->GetHeight(), 0, 0)) {
            m_background.reset();
            return kMissing;
        }
        m_background->SetScale(picture->GetScale());
        // With a picture, the dialog's size follows the picture, not the record's width and
        // height.
        m_backSize = CSkinScale::LogicalSize(*m_background);
    }
    else if (!BuildDefaultBackground())
        return kMissing;
    // The record's position holds only until Prepare runs PlaceDialog.
    move(m_pInfo->m_nLeft, m_pInfo->m_nTop);
    AdoptBackground();
    return kOk;
}

bool CTDialog::BuildDefaultBackground()
{
    // A size is needed for the bitmap and a container for the pieces.
    if (m_backSize.isEmpty() || !m_pFile)
        return false;
    // Drawn in device pixels, from pieces of the dialog's scale.
    const QSize device = CSkinScale::ToDevice(m_backSize, m_scale);
    // A bitmap of the right device size and scale is reused, and the pieces are drawn over it
    // again.
    if (!m_background || m_background->GetWidth() != device.width() || m_background->GetHeight() != device.height()
        || m_background->GetScale() != m_scale) {
        auto background = std::make_unique<CKXDib>();
        if (!background->Create(device.width(), device.height(), 32))
            return false;
        background->SetScale(m_scale);
        m_background = std::move(background);
    }
    CKXDib& back = *m_background;
    const auto piece = [&](const char* name) { return LoadSkinBitmap(m_pFile, name, m_scale); };
    std::unique_ptr<CKXDib> tile = piece("DlgBackTile");
    // Without a tile the background stays as Create left it, yet counts as built.
    if (!tile || tile->IsEmpty())
        return true;
    for (int y = 0; y < back.GetHeight(); y += tile->GetHeight()) {
        const int h = std::min(tile->GetHeight(), back.GetHeight() - y);
        for (int x = 0; x < back.GetWidth(); x += tile->GetWidth())
            tile->CopyRect(back, x, y, std::min(tile->GetWidth(), back.GetWidth() - x), h, 0, 0);
    }
    // The stripes are copied, not blended, over the top and bottom rows.
    if (auto top = piece("TopStripe"))
        TileRow(*top, back, 0, false);
    if (auto bottom = piece("BottomStripe"))
        TileRow(*bottom, back, back.GetHeight() - bottom->GetHeight(), false);
    // Forcing full alpha here drops the alpha of the tile and stripes, so the bevels and corner
    // mask work on an opaque background.
    back.SetAlpha(255);
    if (auto front = piece("DlgFrontBevel"))
        TileColumn(*front, back, 0);
    if (auto rear = piece("DlgBackBevel"))
        TileColumn(*rear, back, back.GetWidth() - rear->GetWidth());
    if (auto corners = piece("DlgCornerMask"))
        CutCorners(*corners, back);
    back.SetModified(1);
    return true;
}

void CTDialog::AdoptBackground()
{
    if (!m_background)
        return;
    // The composed bitmap is a separate copy: children are drawn into it, and Redraw restores
    // areas from the untouched background.
    auto composed = std::make_unique<CKXDib>();
    if (!composed->Create(m_background->GetWidth(), m_background->GetHeight(), 32))
        return;
    m_background->CopyRect(*composed, 0, 0, m_background->GetWidth(), m_background->GetHeight(), 0, 0);
    composed->SetScale(m_background->GetScale());
    m_composed = std::move(composed);
    // The window is fixed at the background's logical size, so it can only change size through
    // ResizeDialog or a rescale.
    setFixedSize(CSkinScale::LogicalSize(*m_background));
    if (m_regionFlag) {
        // Only when the region is non-empty is it applied; a background with no opaque pixels
        // leaves the old mask in place.
        const QRegion region = CSkinScale::LogicalAlphaRegion(*m_background);
        if (!region.isEmpty())
            setMask(region);
    }
}

void CTDialog::ResizeDialog(QSize size)
{
    if (size.isEmpty() || !m_pFile)
        return;
    // This replaces even a record-picture background with the tiled default at the new size.
    m_backSize = size;
    if (BuildDefaultBackground())
        AdoptBackground();
}

bool CTDialog::RescaleSkin()
{
    const double ratio = CTWnd::DeviceRatioOf(this);
    // Nothing happens when the ratio is unchanged, or before a skin is loaded.
    if (ratio == m_scale || !m_pFile || !m_pInfo || !m_background)
        return false;
    m_scale = ratio;
    const auto& images = m_pInfo->m_listImages;
    if (!images.empty() && !images[0].empty()) {
        std::unique_ptr<CKXDib> picture = LoadSkinBitmap(m_pFile, images[0], m_scale);
        if (!picture)
            return false;
        *m_background = std::move(*picture);
    } else if (!BuildDefaultBackground()) {
        return false;
    }
    // The new background is adopted first, then every skinned descendant rescales, then the whole
    // dialog is recomposed.
    AdoptBackground();
    CTWnd::RescaleTree(this);
    Redraw();
    return true;
}

bool CTDialog::event(QEvent* event)
{
    // A move to a screen of another ratio: redrawn once the move is done.
    if (event->type() == QEvent::ScreenChangeInternal)
        QTimer::singleShot(0, this, [this] { RescaleSkin(); });
    // The event still reaches QDialog; only the rescale is deferred.
    return QDialog::event(event);
}

int CTDialog::Redraw(const QRect* rect)
{
    if (!m_composed || !m_background)
        return kDone;
    // The area is cut to the composed picture's logical size: a rect (-10, -10, 50, 50) becomes
    // (0, 0, 40, 40).
    const QRect area = (rect ? *rect : QRect(0, 0, width(), height()))
        & QRect(QPoint(0, 0), CSkinScale::LogicalSize(*m_composed));
    if (area.isEmpty())
        return kDone;
    // The area is first restored from the background, so children are composed onto a clean copy,
    // and update() then schedules paintEvent.
    CSkinScale::Draw(*m_background, *m_composed, area, QPoint(0, 0), false);
    CTWnd::ComposeChildren(this, *m_composed, area, this);
    update(area);
    return kDone;
}

CToolTipWnd& CTDialog::ToolTips()
{
    if (!m_toolTips) {
        // The tooltip window is made on first use with the dialog's container and lives as long as
        // the dialog.
        m_toolTips = std::make_unique<CToolTipWnd>();
        m_toolTips->Create(this, m_pFile);
    }
    return *m_toolTips;
}

int CTDialog::AddOverlay(QWidget* overlay)
{
    // Returns 1 when the overlay was added, else 0.
    return m_overlays.Add(overlay) ? 1 : 0;
}

int CTDialog::GetBitmap(const CKXDib** out)
{
    // out may be null when the caller only asks whether a bitmap exists; kNoBitmap comes back
    // before a skin is loaded.
    if (out)
        *out = m_composed.get();
    return m_composed ? kDone : kNoBitmap;
}

// Clicks from controls with id 0 or a negative id do not end the dialog.
void CTDialog::OnTCommand(int id, int code, QWidget*)
{
    // A control's click ends the dialog with the control's id; ids of
    // other purposes are handled by the subclass first.
    if (code == kClicked && id > 0)
        done(id);
}

void CTDialog::Prepare()
{
    // exec() calls Prepare and the show it triggers calls it again; the flag keeps it to one run.
    if (m_prepared)
        return;
    m_prepared = true;
    OnInitDialog();
    // The parent is disabled only if it was enabled, and the flag records that, so only a parent
    // this dialog disabled is enabled again.
    if (m_parentWindow && m_parentWindow->isEnabled()) {
        m_parentWindow->setEnabled(false);
        m_parentDisabled = true;
        // Disabling a window disables its child windows too; the dialog is
        // the one window that stays usable.
        setEnabled(true);
    }
    PlaceDialog();
    Redraw();
    CTSound sound;
    if (m_pInfo && !m_pInfo->m_listSounds.empty())
        sound.Play(m_pFile, m_pInfo->m_listSounds[0], false);
}

void CTDialog::PlaceDialog()
{
    // The dialog centres on the parent's top-level window, not on the parent widget itself.
    const QWidget* over = m_parentWindow ? m_parentWindow->window() : nullptr;
    const QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    const QRect area = over && over->isVisible() ? over->frameGeometry() : desktop;
    int x = area.x() + (area.width() - width()) / 2;
    int y = area.y() + (area.height() - height()) / 2;
    // The upper bound never drops below the lower, so a dialog wider than the screen sits at the
    // left edge. A 400-wide dialog centred at x = 1800 on a 0..1919 desktop clamps to 1520.
    x = std::clamp(x, desktop.left(), std::max(desktop.left(), desktop.right() + 1 - width()));
    y = std::clamp(y, desktop.top(), std::max(desktop.top(), desktop.bottom() + 1 - height()));
    move(x, y);
}

void CTDialog::SetDefaultButton(CTButton* button)
{
    m_defaultButton = button;
}

CTButton* CTDialog::DefaultButton() const
{
    return m_defaultButton.data();
}

void CTDialog::keyPressEvent(QKeyEvent* event)
{
    // A focused button took Space and Enter itself; Enter elsewhere is the
    // default button's.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only the keypad modifier is allowed, so Shift+Enter and the like go to QDialog.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // A hidden or disabled default button leaves Enter to QDialog.
        if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled()) {
            m_defaultButton->ClickSelf();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

int CTDialog::exec()
{
    // Without a skin there is nothing to show and nobody could answer.
    if (!m_background)
        return 2;
    // Prepare runs before QDialog::exec shows the dialog, so the layout and placement are done
    // first.
    Prepare();
    const int result = QDialog::exec();
    // done() has usually enabled the parent already and cleared the flag; this covers an exec that
    // ends without it.
    if (m_parentDisabled && m_parentWindow) {
        m_parentWindow->setEnabled(true);
        m_parentDisabled = false;
    }
    return result;
}

void CTDialog::done(int result)
{
    // The parent is enabled again before QDialog::done hides the dialog and ends exec.
    if (m_parentDisabled && m_parentWindow) {
        m_parentWindow->setEnabled(true);
        m_parentDisabled = false;
    }
    QDialog::done(result);
}

void CTDialog::reject()
{
    // 2 is the same Cancel value exec returns when there is no skin.
    done(2);
}

void CTDialog::showEvent(QShowEvent* event)
{
    Prepare();
    // The application-wide filter is installed only while the dialog is shown; hideEvent removes
    // it.
    if (m_closeOnInput)
        qApp->installEventFilter(this);
    QDialog::showEvent(event);
    // The default button takes the focus only when no other child of the dialog holds it already.
    if (m_defaultButton && m_defaultButton->isVisible() && !(focusWidget() && focusWidget() != this))
        m_defaultButton->setFocus(Qt::TabFocusReason);
}

void CTDialog::hideEvent(QHideEvent* event)
{
    // This runs even when the filter was never installed.
    qApp->removeEventFilter(this);
    if (m_toolTips)
        m_toolTips->Hide();
    QDialog::hideEvent(event);
}

bool CTDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Presses anywhere in the application are swallowed, not delivered, and end the dialog with 1.
    if (m_closeOnInput && isVisible()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::KeyPress:
            done(1);
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QImage CTDialog::Picture() const
{
    if (!m_composed)
        return QImage();
    QImage picture = CDibPainter::ToQImage(*m_composed, true);
    // The ratio makes the image report the dialog's logical size.
    picture.setDevicePixelRatio(m_composed->GetScale());
    return picture;
}

void CTDialog::paintEvent(QPaintEvent* event)
{
    if (!m_composed)
        return;
    // The overlay list decides which part of the requested area this dialog may paint, and
    // painting is clipped to it.
    const QRegion region = m_overlays.Paintable(event->rect(), this);
    QPainter painter(this);
    painter.setClipRegion(region);
    // Each rectangle of the update region is drawn from the composed bitmap, and the focus ring is
    // painted last, on top.
    for (const QRect& r : event->region())
        CDibPainter::DrawScaled(painter, *m_composed, QPoint(0, 0), r);
    CFocusRing::Paint(painter, this);
}
