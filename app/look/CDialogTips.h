// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tooltips the skinned way in windows built on Qt widgets: the tips their
// controls carry (QWidget::toolTip) move to a tooltip window of the skin
// (CToolTipWnd: our panel, font and delay, the help level of the
// settings), so no pale system tip shows.

#include <string>

class CToolTipWnd;
class CXRFile;
class QWidget;

class CDialogTips {
public:
    // The tooltip window of window (made on first use, owned by it) with
    // every control inside that carries a tip registered and its system
    // tip cleared. Called again, it takes the tips added since.
    static CToolTipWnd* Adopt(QWidget* window, CXRFile* file);
    // The tooltip window of window; null when it has none.
    static CToolTipWnd* Of(const QWidget* window);
};
