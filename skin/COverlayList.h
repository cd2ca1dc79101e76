// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows that draw themselves inside a skin root (edit fields, the 3D
// view): the root paints around them. Windows that are gone drop out.

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <vector>

class COverlayList {
public:
    // False for null or a window already listed.
    bool Add(QWidget* overlay);
    std::vector<QWidget*> Live() const;
    // area (root coordinates) less every visible overlay: its exact shape
    // (WM_T_GETREGION), else its window mask, else its rectangle.
    QRegion Paintable(const QRegion& area, const QWidget* root);

private:
    std::vector<QPointer<QWidget>> m_overlays;
};
