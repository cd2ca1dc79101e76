// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One photo of the hints dialog with the hints drawn over it; turns mouse
// actions into hint edits. Not a skinned window: the dialog's skin treats
// it as an overlay. The photo and the hints belong to the dialog.
//
// Modes: display only (alignment page: bands and help line), hints mode
// (drag points and whole outlines of the nose and the ears) and hair mode
// (paint the hairline into a mask that becomes the hairline hint when the
// mode ends). Positions: the photo is fitted into the view keeping its
// proportions (only the band rows in band display); view and photo
// positions map through that rectangle.

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "face/CUpdateRegion.h"
#include "image/CRect.h"

class CEarHint;
class CHairHint;
class CHint;
class CKXDib;
class CNoseHint;
class CXRFile;

class CHintView : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t kSelectionColor = 0xff0000ff;

    explicit CHintView(QWidget* parent = nullptr);
    ~CHintView() override;

    // side: 0 front view, 1 side view. The right ear shows in the front view only.
    void SetPhoto(const CKXDib* photo, bool side);
    void SetHints(CNoseHint* nose, CEarHint* leftEar, CEarHint* rightEar, CHairHint* hair);
    // The backdrop's tile ("PicBackTile"); black and transparent without it.
    void SetContainer(CXRFile* file);
    // Called before every edit starts (a press that drags, a hair stroke,
    // clearing the hair), so the dialog can keep an undo step.
    void SetEditStartHook(std::function<void()> hook) { m_onEditStart = std::move(hook); }

    void SetBand(int top, int bottom);
    void SetBandDisplay(bool on);
    void SetHelpLine(bool on, int row);
    int HelpLineRow() const { return m_helpRow; }
    void SetHintsMode(bool on);
    void SetHairMode(bool on);
    bool IsHintsMode() const { return m_hintsMode; }
    bool IsHairMode() const { return m_hairMode; }

    // Hair mode: brush 0 large, 1 medium, 2 small; clear the painted hair.
    void SelectBrush(int index);
    void ClearHair();
    const CKXDib* HairMask() const { return m_mask.get(); }
    bool IsMaskPainted() const { return m_maskPainted; }
    // The mask as an undo step keeps it, and back.
    std::unique_ptr<CKXDib> CopyMask() const;
    void RestoreMask(const CKXDib* mask, bool painted);

    // The photo (or band) fitted into the client area; empty without a photo.
    CRect FittedRect() const;
    // View <-> photo; false when there is no photo or no room to show it.
    bool ViewToPhoto(QPoint view, QPoint& photo) const;
    bool PhotoToView(QPoint photo, QPoint& view) const;
    bool IsDragging() const { return m_dragging; }
    const CUpdateRegion& DragRegion() const { return m_dragRegion; }

    // Drops the composed picture; the next paint builds it again.
    void Invalidate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool HasPhoto() const;
    CRect PhotoRect() const;
    // The hit-test order: nose, left ear, right ear (front view only).
    CHint* HitHint(QPoint photo, int& kind, int& index) const;
    void StartDrag(CHint* hint, int kind, int index, QPoint photo);
    void DragTo(QPoint view, QPoint photo);
    void EndDrag(bool released);
    void Paint(QPainter& painter, QPoint photo, bool right);
    void HairStroke(QPoint photo, bool erase);
    void BuildBackdrop();
    QImage ComposeBackground();

    const CKXDib* m_photo = nullptr;
    bool m_side = false;
    CNoseHint* m_nose = nullptr;
    CEarHint* m_leftEar = nullptr;
    CEarHint* m_rightEar = nullptr;
    CHairHint* m_hair = nullptr;
    std::unique_ptr<CKXDib> m_mask;
    bool m_maskPainted = false;
    std::optional<QCursor> m_brushCursor;
    int m_bandTop = -1;
    int m_bandBottom = -1;
    bool m_bandDisplay = false;
    bool m_helpLine = false;
    int m_helpRow = 0;
    bool m_hintsMode = false;
    bool m_hairMode = false;

    bool m_dragging = false;
    int m_hitKind = 1;
    CHint* m_dragHint = nullptr;
    int m_selected = -1;
    QPoint m_lastPhoto;
    std::optional<QCursor> m_savedCursor;
    CUpdateRegion m_dragRegion;

    CXRFile* m_file = nullptr;
    QImage m_backdrop;
    QImage m_background;
    std::function<void()> m_onEditStart;
};
