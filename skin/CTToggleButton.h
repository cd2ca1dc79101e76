// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A button that steps to its next picture set on every click, so one
// button can stand for several choices (play and pause, say). With
// id-follows-set its command id changes with the set.

#include "skin/CTButton.h"

class CTToggleButton : public CTButton {
    Q_OBJECT
public:
    CTToggleButton();

    // The set after the current one, 0 after the last.
    virtual int NextSet() const;

    bool m_bCycleOnClick = true;
    bool m_bOnlyWhenHeld = false;
    bool m_bReleaseWhileCycling = true;

protected:
    void OnClicked(bool cursorInside) override;
};
