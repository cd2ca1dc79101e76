// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard focus as the skin shows it: a 2-px ring in the accent colour,
// 2 px outside the focused control's outline, following its rounded corners.
// Controls compose no ring into their pictures; the skin root draws it over
// the composed picture when it paints, so a ring comes and goes without
// recomposing anything.

#include <QRect>

class QPainter;
class QWidget;

class CFocusRing {
public:
    static constexpr int kGap = 2;
    static constexpr int kWidth = 2;
    static constexpr int kRadius = 6 + kGap;

    // The focused skinned control under root, or null when the focus is
    // elsewhere (another window, a widget that draws its own focus).
    static QWidget* FocusedControl(const QWidget* root);
    // The area the ring of control covers, in root coordinates.
    static QRect Area(const QWidget* control, const QWidget* root);
    // Draws the ring of the focused control, if any, with painter on root.
    static void Paint(QPainter& painter, const QWidget* root);
    // Asks control's skin root to repaint where its ring is (focus came or went).
    static void Invalidate(QWidget* control);
};
