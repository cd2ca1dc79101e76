// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hints/CHintView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "face/CFaceBitmapProcessor.h"
#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "face/qt/CQtHintCanvas.h"
#include "image/CKXDib.h"
#include "image/FitRect.h"
#include "image/qt/CDibPainter.h"
#include "face/qt/CCursorFactory.h"
#include "skin/SkinResources.h"

// The colour of the background mask in the photos, and what it becomes.
static constexpr QRgb kMaskColour = 0xff00ff;
// Painted hair shows half-transparent cyan.
static constexpr QRgb kHairShown = 0x7f00ffff;
static constexpr QRgb kHelpLineColour = 0xffffff00;

CHintView::CHintView(QWidget* parent)
    : QWidget(parent)
{
    // Tracking lets hovering over a hint set its drag cursor with no button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CHintView::~CHintView() = default;

void CHintView::SetPhoto(const CKXDib* photo, bool side)
{
    m_photo = photo;
    m_side = side;
    // Each setter calls Invalidate, so the cached background is composed again at the next paint.
    Invalidate();
}

void CHintView::SetHints(CNoseHint* nose, CEarHint* leftEar, CEarHint* rightEar, CHairHint* hair)
{
    m_nose = nose;
    m_leftEar = leftEar;
    m_rightEar = rightEar;
    m_hair = hair;
    Invalidate();
}

void CHintView::SetContainer(CXRFile* file)
{
    m_file = file;
    // The backdrop tile comes from the skin file, so a new file rebuilds it.
    BuildBackdrop();
    Invalidate();
}

void CHintView::SetBand(int top, int bottom)
{
    m_bandTop = top;
    m_bandBottom = bottom;
    Invalidate();
}

void CHintView::SetBandDisplay(bool on)
{
    m_bandDisplay = on;
    Invalidate();
}

void CHintView::SetHelpLine(bool on, int row)
{
    m_helpLine = on;
    m_helpRow = row;
    Invalidate();
}

void CHintView::SetHintsMode(bool on)
{
    // Leaving hints mode during a drag ends the drag and releases the mouse grab first.
    if (!on && m_dragging)
        EndDrag(true);
    m_hintsMode = on;
    if (!on)
        unsetCursor();
    Invalidate();
}

bool CHintView::HasPhoto() const
{
    return m_photo && !m_photo->IsEmpty() && m_photo->GetWidth() > 0 && m_photo->GetHeight() > 0;
}

CRect CHintView::PhotoRect() const
{
    return HasPhoto() ? CRect { 0, 0, m_photo->GetWidth(), m_photo->GetHeight() } : CRect {};
}

// The rows shown: the band in band display (kept inside the photo), else
// the whole photo.
static CRect ShownRows(const CRect& photo, bool band, int top, int bottom)
{
    if (!band || photo.IsEmpty())
        return photo;
    // The band bottom is inclusive: for a 480-row photo a band of -5..600 becomes rows 0..479,
    // returned half-open as top 0, bottom 480.
    const int last = photo.bottom - 1;
    const int b = (bottom < 0 || bottom > last) ? last : bottom;
    const int t = std::clamp(top, 0, b);
    return CRect { 0, t, photo.right, b + 1 };
}

CRect CHintView::FittedRect() const
{
    const CRect shown = ShownRows(PhotoRect(), m_bandDisplay, m_bandTop, m_bandBottom);
    if (shown.IsEmpty() || width() <= 0 || height() <= 0)
        return {};
    // The shown rows' size is fitted into the widget; the result is empty when there is no photo
    // or the widget has no size.
    return FitRect(CRect { 0, 0, shown.Width(), shown.Height() }, CRect { 0, 0, width(), height() });
}

bool CHintView::ViewToPhoto(QPoint view, QPoint& photo) const
{
    const CRect r = FittedRect();
    const CRect shown = ShownRows(PhotoRect(), m_bandDisplay, m_bandTop, m_bandBottom);
    if (r.IsEmpty() || shown.IsEmpty())
        return false;
    // Example: a fitted rect with left 10 and width 200 over 400 shown columns maps view x 110 to
    // 100 × 400 / 200 = 200. Adding shown.top turns a row within the band back into a photo row.
    // Points outside the fitted rect are not clamped and map outside the photo.
    photo = QPoint(MulDiv(view.x() - r.left, shown.Width(), r.Width()),
                   shown.top + MulDiv(view.y() - r.top, shown.Height(), r.Height()));
    return true;
}

bool CHintView::PhotoToView(QPoint photo, QPoint& view) const
{
    const CRect r = FittedRect();
    const CRect shown = ShownRows(PhotoRect(), m_bandDisplay, m_bandTop, m_bandBottom);
    if (r.IsEmpty() || shown.IsEmpty())
        return false;
    // The inverse of ViewToPhoto, so a band display shifts photo rows up by the band's top.
    view = QPoint(r.left + MulDiv(photo.x(), r.Width(), shown.Width()),
                  r.top + MulDiv(photo.y() - shown.top, r.Height(), shown.Height()));
    return true;
}

void CHintView::Invalidate()
{
    m_background = QImage();
    update();
}

void CHintView::BuildBackdrop()
{
    // The backdrop is at least 1×1 and stays transparent when the skin has no tile.
    m_backdrop = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    m_backdrop.fill(Qt::transparent);
    std::unique_ptr<CKXDib> tile = m_file ? LoadSkinBitmap(m_file, "PicBackTile") : nullptr;
    if (!tile || tile->IsEmpty())
        return;
    QPainter painter(&m_backdrop);
    painter.drawTiledPixmap(m_backdrop.rect(), QPixmap::fromImage(CDibPainter::ToQImage(*tile, true)));
}

void CHintView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    BuildBackdrop();
    // The hair cursors are made from the fitted rect's scale, so a resize rebuilds them.
    if (m_hairMode && m_hair && m_mask) {
        m_hair->CreateCursors(FittedRect(), PhotoRect());
        if (auto shape = m_hair->GetBrushCursor())
            m_brushCursor = CCursorFactory::FromShape(*shape);
    }
    Invalidate();
}

// The photo as shown: upright, opaque, the mask colour see-through.
static QImage ShownPhoto(const CKXDib& photo, const CRect& rows)
{
    QImage image = CDibPainter::ToQImage(photo, true).copy(rows.left, rows.top, rows.Width(), rows.Height());
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0xffffff) == kMaskColour ? 0 : (line[x] | 0xff000000u);
    }
    return image;
}

QImage CHintView::ComposeBackground()
{
    // The backdrop is used only when it matches the widget's size; otherwise the picture starts
    // transparent.
    QImage picture = m_backdrop.size() == size() ? m_backdrop.copy() : QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (m_backdrop.size() != size())
        picture.fill(Qt::transparent);
    const CRect r = FittedRect();
    if (!HasPhoto() || r.IsEmpty())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const CRect rows = ShownRows(PhotoRect(), m_bandDisplay, m_bandTop, m_bandBottom);
    const QRect target(r.left, r.top, r.Width(), r.Height());
    painter.drawImage(target, ShownPhoto(*m_photo, rows));
    // During a drag everything outside the drag region is dimmed, showing where the pointer may
    // go.
    if (m_dragging && !m_dragRegion.IsEmpty()) {
        QRegion outside(rect());
        outside -= CQtHintCanvas::ToQRegion(m_dragRegion);
        painter.setClipRegion(outside);
        painter.fillRect(rect(), QColor(0, 0, 0, 0x2f));
        painter.setClipping(false);
    }
    if (m_hairMode && m_mask) {
        QImage hair = CDibPainter::ToQImage(*m_mask, true).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < hair.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(hair.scanLine(y));
            for (int x = 0; x < hair.width(); ++x)
                line[x] = (line[x] & 0xffffff) == 0xffffff ? kHairShown : 0;
        }
        painter.drawImage(target, hair.copy(rows.left, rows.top, rows.Width(), rows.Height()));
    }
    return picture;
}

void CHintView::paintEvent(QPaintEvent*)
{
    // Only the photo, dimming and hair are cached; hints and the help line are drawn on each
    // paint, so DragTo needs only update().
    if (m_background.isNull())
        m_background = ComposeBackground();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x14, 0x1a, 0x24));
    painter.drawImage(0, 0, m_background);
    const CRect r = FittedRect();
    if (!HasPhoto() || r.IsEmpty())
        return;
    if (m_hintsMode) {
        CQtHintCanvas canvas(painter);
        const CRect photo = PhotoRect();
        if (m_leftEar)
            m_leftEar->Draw(canvas, r, photo, m_side);
        // On the side photo only the left ear is drawn and hit-tested; DragTo keeps the right
        // ear's side outline equal to it.
        if (m_rightEar && !m_side)
            m_rightEar->Draw(canvas, r, photo, m_side);
        if (m_nose)
            m_nose->Draw(canvas, r, photo, m_side);
    }
    if (m_helpLine) {
        QPoint from, to;
        // The row goes through PhotoToView, so the line follows the band display; it is drawn from
        // the fitted rect's left edge to the photo's last column.
        if (PhotoToView(QPoint(0, m_helpRow), from) && PhotoToView(QPoint(m_photo->GetWidth() - 1, m_helpRow), to)) {
            painter.setPen(QColor::fromRgba(kHelpLineColour));
            painter.drawLine(r.left, from.y(), to.x(), from.y());
        }
    }
}

CHint* CHintView::HitHint(QPoint photo, int& kind, int& index) const
{
    // The first hint hit wins, so the nose is picked before an ear it overlaps.
    CHint* order[3] = { m_nose, m_leftEar, m_side ? nullptr : m_rightEar };
    for (CHint* hint : order) {
        if (!hint)
            continue;
        kind = hint->HitTest(photo.x(), photo.y(), m_side, index);
        if (kind != CHint::kHitNone)
            return hint;
    }
    kind = CHint::kHitNone;
    index = -1;
    return nullptr;
}

void CHintView::StartDrag(CHint* hint, int kind, int index, QPoint photo)
{
    const CRect r = FittedRect();
    const CRect image = PhotoRect();
    m_dragRegion = CUpdateRegion();
    hint->GetUpdateRegion(kind, index, r, image, m_side, m_dragRegion);
    // A point drag selects that point and hides the cursor while it moves.
    if (kind == CHint::kHitPoint) {
        hint->SetSelection(index, kSelectionColor);
    } else {
        // A whole outline goes wherever on the photo it is dragged (it is
        // kept inside the photo as it moves): bounded by its own area it
        // would stop short of an ear or nose placed away from its default.
        m_dragRegion.Add(r);
    }
    // Called before anything changes, so the caller can keep the state from before the edit.
    if (m_onEditStart)
        m_onEditStart();
    m_dragging = true;
    m_hitKind = kind;
    m_dragHint = hint;
    m_selected = index;
    m_lastPhoto = photo;
    m_savedCursor = cursor();
    // The grab keeps moves and the release coming while the pointer is outside the view.
    grabMouse();
    if (kind == CHint::kHitPoint)
        setCursor(Qt::BlankCursor);
    Invalidate();
}

void CHintView::DragTo(QPoint view, QPoint photo)
{
    // A move outside the drag region is refused, and the cursor is put back on the last accepted
    // point when that point lies in the region.
    if (!m_dragRegion.Contains(view.x(), view.y())) {
        // Nothing moves; the cursor goes back to the last accepted place.
        QPoint last;
        if (PhotoToView(m_lastPhoto, last) && m_dragRegion.Contains(last.x(), last.y()))
            QCursor::setPos(mapToGlobal(last));
        return;
    }
    const CRect image = PhotoRect();
    if (m_hitKind == CHint::kHitPoint) {
        // A point takes the pointer's position; a whole outline moves by the offset since the last
        // accepted point. m_lastPhoto changes only on accepted moves, so refused moves add no
        // offset.
        m_dragHint->SetPointPosition(m_selected, float(photo.x()), float(photo.y()), m_side);
    } else {
        const float dx = float(photo.x() - m_lastPhoto.x());
        const float dy = float(photo.y() - m_lastPhoto.y());
        // The offset goes into the vertex's side pair on the side photo, else into its front pair.
        m_dragHint->Translate(m_side ? CVertex(0, 0, dx, dy, 0, 0, 0, 0, 0) : CVertex(dx, dy, 0, 0, 0, 0, 0, 0, 0));
        m_dragHint->MoveIntoRect(CRect { 0, 0, image.right, image.bottom }, m_side);
    }
    // Both ears share one side outline.
    if (m_side && m_dragHint == m_leftEar && m_rightEar)
        m_rightEar->CopySideOutline(*m_leftEar);
    m_lastPhoto = photo;
    update();
}

// released says whether the mouse grab taken by StartDrag is released here.
void CHintView::EndDrag(bool released)
{
    // The selection is cleared and the cursor saved at the drag's start comes back.
    if (m_dragHint)
        m_dragHint->SetSelection(-1, kSelectionColor);
    m_dragRegion = CUpdateRegion();
    m_dragging = false;
    m_dragHint = nullptr;
    m_selected = -1;
    if (m_savedCursor)
        setCursor(*m_savedCursor);
    if (released)
        releaseMouse();
    Invalidate();
}

void CHintView::mousePressEvent(QMouseEvent* event)
{
    QPoint photo;
    if (!ViewToPhoto(event->position().toPoint(), photo))
        return;
    // In hints mode a left press starts a drag only on a hit. In hair mode a left press paints and
    // a right press erases.
    if (m_hintsMode && event->button() == Qt::LeftButton && !m_dragging) {
        int kind = 0, index = -1;
        if (CHint* hint = HitHint(photo, kind, index))
            StartDrag(hint, kind, index, photo);
    } else if (m_hairMode && m_mask && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        if (m_onEditStart)
            m_onEditStart();
        HairStroke(photo, event->button() == Qt::RightButton);
    }
}

void CHintView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint view = event->position().toPoint();
    QPoint photo;
    if (!ViewToPhoto(view, photo))
        return;
    if (m_hintsMode) {
        if (m_dragging) {
            DragTo(view, photo);
            return;
        }
        int kind = 0, index = -1;
        if (CHint* hint = HitHint(photo, kind, index))
            setCursor(CCursorFactory::ForDrag(hint->GetDragCursor(kind)));
        else
            unsetCursor();
    } else if (m_hairMode && m_mask) {
        // With a button held, each move adds one stroke at the pointer.
        if (event->buttons() & Qt::LeftButton)
            HairStroke(photo, false);
        else if (event->buttons() & Qt::RightButton)
            HairStroke(photo, true);
    }
}

void CHintView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        EndDrag(true);
}

void CHintView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Disabling the view during a drag ends it, so the grab is not kept.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_dragging)
        EndDrag(true);
}

void CHintView::HairStroke(QPoint photo, bool erase)
{
    m_hair->SetModified(1);
    if (erase) {
        m_hair->Erase(photo.x(), photo.y(), *m_mask);
    } else {
        // Only painting marks the mask as painted; erasing leaves the flag as it was.
        m_maskPainted = true;
        m_hair->Stamp(photo.x(), photo.y(), *m_mask);
    }
    Invalidate();
}

void CHintView::SetHairMode(bool on)
{
    if (on == m_hairMode)
        return;
    m_hairMode = on;
    if (on) {
        if (!HasPhoto() || !m_hair) {
            m_hairMode = false;
            return;
        }
        // A 32-bit mask the size of the photo exists only while hair mode is on.
        m_mask = std::make_unique<CKXDib>(m_photo->GetWidth(), m_photo->GetHeight(), 32);
        // Set hair is drawn into the mask. Otherwise the photo's centre column becomes the split
        // column and the mask starts blank.
        if (m_hair->IsSet()) {
            m_hair->ToMask(*m_mask, false);
            m_maskPainted = true;
        } else {
            m_hair->SetSplitColumn(CFaceBitmapProcessor().FindCenterColumn(*m_photo));
            m_mask->Fill(0);
            m_maskPainted = false;
        }
        const int width = m_mask->GetWidth();
        // The brush size is an eighth of the mask's width, or 1 below 16 columns: 600 columns give
        // 75.
        m_hair->CreateBrushes(m_hair->GetHairColor(), width < 16 ? 1 : width / 8);
        m_hair->CreateCursors(FittedRect(), PhotoRect());
        if (auto shape = m_hair->GetBrushCursor())
            m_brushCursor = CCursorFactory::FromShape(*shape);
        if (m_brushCursor)
            setCursor(*m_brushCursor);
    } else {
        m_brushCursor.reset();
        unsetCursor();
        // The mask goes back into the hair only if it was painted; otherwise the hair is marked
        // unmodified. The mask is then dropped, so CopyMask returns null until hair mode is on
        // again.
        if (m_mask) {
            if (m_maskPainted)
                m_hair->FromMask(*m_mask);
            else
                m_hair->SetModified(0);
            m_mask.reset();
        }
    }
    Invalidate();
}

void CHintView::SelectBrush(int index)
{
    // An index the hair refuses leaves the brush and cursor as they were.
    if (!m_hair || !m_hair->SelectBrush(index))
        return;
    if (auto shape = m_hair->GetBrushCursor()) {
        m_brushCursor = CCursorFactory::FromShape(*shape);
        if (m_hairMode)
            setCursor(*m_brushCursor);
    }
}

void CHintView::ClearHair()
{
    if (!m_hair)
        return;
    // Called before the clear, so the caller can keep the hair as it was.
    if (m_onEditStart)
        m_onEditStart();
    if (m_mask)
        m_mask->Fill(0);
    m_hair->Clear();
    m_maskPainted = false;
    Invalidate();
}

std::unique_ptr<CKXDib> CHintView::CopyMask() const
{
    // Null outside hair mode, since only hair mode makes a mask.
    if (!m_mask)
        return nullptr;
    auto copy = std::make_unique<CKXDib>();
    copy->CopyFrom(*m_mask);
    return copy;
}

void CHintView::RestoreMask(const CKXDib* mask, bool painted)
{
    // The pixels are copied only when both masks exist, but the painted flag is set in every case.
    if (m_mask && mask)
        m_mask->CopyFrom(*mask);
    m_maskPainted = painted;
    Invalidate();
}
