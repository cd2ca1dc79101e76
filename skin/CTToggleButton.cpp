// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTToggleButton.h"

CTToggleButton::CTToggleButton() = default;

int CTToggleButton::NextSet() const
{
    const int next = GetSet() + 1;
    return next < SetCount() ? next : 0;
}

void CTToggleButton::OnClicked(bool cursorInside)
{
    if (m_bCycleOnClick && IsPushed() && (!m_bOnlyWhenHeld || m_held)) {
        // A held button would keep its old picture through the switch.
        const bool held = m_held;
        if (m_bReleaseWhileCycling)
            m_held = false;
        SelectSet(NextSet(), true);
        m_held = held;
    }
    CTButton::OnClicked(cursorInside);
}
