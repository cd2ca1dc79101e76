// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/look/CDialogTips.h"

#include <QWidget>

#include "skin/CToolTipWnd.h"

CToolTipWnd* CDialogTips::Of(const QWidget* window)
{
    return window ? window->findChild<CToolTipWnd*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CToolTipWnd* CDialogTips::Adopt(QWidget* window, CXRFile* file)
{
    if (!window)
        return nullptr;
    CToolTipWnd* tips = Of(window);
    if (!tips) {
        tips = new CToolTipWnd; // owned by the window from here on
        tips->setParent(window, tips->windowFlags());
        tips->Create(window, file);
    }
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString text = control->toolTip();
        if (text.isEmpty() || control == tips)
            continue;
        // With the level set to 0 nothing is registered: the control then
        // shows no tip at all, as the rooms' controls do.
        tips->AddTool(control, text.toStdString());
        control->setToolTip(QString());
    }
    return tips;
}
