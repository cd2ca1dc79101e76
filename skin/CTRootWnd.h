// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skin root: the top-level window that shows one content window (a room
// or a dialog's face) by painting the content's composed bitmap. Skinned
// windows below it pass changed rectangles up; the root schedules a paint
// of exactly that rectangle. Windows that draw themselves (edit fields, the
// 3D window) register as overlays so the root leaves their area alone.

#include <QPointer>
#include <QWidget>

#include <vector>

#include "skin/COverlayList.h"
#include "skin/CTMessageTarget.h"

class CTRootWnd : public QWidget, public CTMessageTarget {
    Q_OBJECT
public:
    explicit CTRootWnd(QWidget* parent = nullptr);
    ~CTRootWnd() override;

    // The window whose bitmap the root shows (not owned).
    void SetContent(QWidget* content) { m_content = content; }
    QWidget* Content() const { return m_content; }
    std::vector<QWidget*> Overlays() const;

    int OnTIsRoot() override { return WM_T_ISROOT; }
    int OnTAddOverlay(QWidget* overlay) override;
    // Paints the rectangle (root coordinates; null for everything) from the
    // content's bitmap.
    int OnTRedraw(const QRect* rect) override;
    int OnTGetBitmap(const CKXDib** out) override;

    // The area outside the overlays, within rect: where the root may paint.
    QRegion PaintableRegion(const QRect& rect);

    // Draws the skin again for the screen's present device pixel ratio
    // when the window moved to a screen of another ratio; false when the
    // skin already had it.
    bool RescaleSkin();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_content;
    COverlayList m_overlays;
};
