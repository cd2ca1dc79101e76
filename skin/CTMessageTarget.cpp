// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTMessageTarget.h"

#include <QWidget>

// Yields null both for a null widget and for a widget that does not derive from CTMessageTarget;
// every Send function relies on this to fall back to its unhandled answer of 0 or false.
CTMessageTarget* CTMessageTarget::Of(QWidget* widget)
{
    return widget ? dynamic_cast<CTMessageTarget*>(widget) : nullptr;
}

QWidget* CTMessageTarget::FindRoot(QWidget* from)
{
    // The search starts at from's parent, so a root passed in as from is not found itself, and it
    // ends with null once the top-level window has been checked.
    for (QWidget* w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (SendIsRoot(w) == WM_T_ISROOT)
            return w;
    }
    return nullptr;
}

int CTMessageTarget::SendRedraw(QWidget* to, const QRect* rect)
{
    CTMessageTarget* target = Of(to);
    return target ? target->OnTRedraw(rect) : 0;
}

int CTMessageTarget::SendGetBitmap(QWidget* to, const CKXDib** out)
{
    CTMessageTarget* target = Of(to);
    return target ? target->OnTGetBitmap(out) : 0;
}

int CTMessageTarget::SendIsRoot(QWidget* to)
{
    CTMessageTarget* target = Of(to);
    return target ? target->OnTIsRoot() : 0;
}

int CTMessageTarget::SendAddOverlay(QWidget* to, QWidget* overlay)
{
    CTMessageTarget* target = Of(to);
    return target ? target->OnTAddOverlay(overlay) : 0;
}

bool CTMessageTarget::SendGetRegion(QWidget* to, QRegion& region)
{
    CTMessageTarget* target = Of(to);
    // Unlike the int messages, a widget that is not ours answers false, which means it has no
    // exact region.
    return target && target->OnTGetRegion(region);
}

int CTMessageTarget::SendXYChanged(QWidget* to, QWidget* control)
{
    CTMessageTarget* target = Of(to);
    // Both slider notifications carry the fixed kSliderWParam rather than a caller's value.
    return target ? target->OnTXYChanged(kSliderWParam, control) : 0;
}

int CTMessageTarget::SendSliderChanged(QWidget* to, QWidget* control)
{
    CTMessageTarget* target = Of(to);
    return target ? target->OnTSliderChanged(kSliderWParam, control) : 0;
}

int CTMessageTarget::SendQueryClose(QWidget* to, bool* mayClose)
{
    CTMessageTarget* target = Of(to);
    return target ? target->OnTQueryClose(mayClose) : 0;
}

void CTMessageTarget::SendCommand(QWidget* to, int id, int code, QWidget* control)
{
    // A widget that is not ours simply gets no command; there is no answer to check.
    if (CTMessageTarget* target = Of(to))
        target->OnTCommand(id, code, control);
}
