// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CZiruruzValues.h"

// One instance for the whole program, built on the first call as a function-local static.
CZiruruzValues& CZiruruzValues::Shared()
{
    static CZiruruzValues values;
    return values;
}

void CZiruruzValues::ResetEffects()
{
    effectSet = 1;
    effect = 1;
    slot = 1;
    amounts.fill(0);
    for (auto& copy : slotAmounts)
        copy.fill(0);
}

// Only the first call resets anything, so later calls never wipe effects already chosen.
void CZiruruzValues::InitialiseOnce()
{
    if (m_initialised)
        return;
    m_initialised = true;
    ResetEffects();
    idle = true;
}
