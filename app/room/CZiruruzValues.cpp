// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CZiruruzValues.h"

#include <algorithm>
#include <cstdlib>

#include "project/CPoseReader.h"

// A function-local static, built on the first call, so every caller shares one object for the
// whole run.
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
}

void CZiruruzValues::InitialiseOnce()
{
    // Later calls return here, so values changed after the first room was made survive the
    // creation of the next room.
    if (m_initialised)
        return;
    m_initialised = true;
    ResetEffects();
    idle = true;
}

void CZiruruzValues::TakePose(const CPose& pose, bool chooseEffect)
{
    // Shape effects are 1..20, light presets 21..30; the slider goes 0..100.
    int strongest = 0, strongestAmount = 0;
    for (int e = 0; e < CPose::kEffects; ++e) {
        // Amounts are stored clamped (140 becomes 100, -5 becomes 0), and only a strictly greater
        // amount wins, so a tie keeps the lower effect number.
        const int amount = std::clamp(pose.Amount(e), 0, 100);
        amounts[size_t(e)] = amount;
        if (amount > strongestAmount) {
            strongest = e + 1;
            strongestAmount = amount;
        }
    }
    for (int preset = 0; preset < 10; ++preset)
        amounts[size_t(20 + preset)] = preset == pose.lightPreset ? pose.lightStrength : 0;
    if (!chooseEffect)
        return;
    // A head that shows nothing keeps the user's choice.
    if (strongest > 0)
        effect = strongest;
    else if (pose.lightPreset >= 0 && pose.lightStrength > 0)
        effect = 21 + pose.lightPreset;
    else
        return;
    // For example, effect 23 gives (23 - 1) / 10 + 1 = 3.
    effectSet = SetOfEffect(effect);
}

bool CZiruruzValues::AllAmountsZero() const
{
    return std::all_of(amounts.begin(), amounts.end(), [](int32_t a) { return a == 0; });
}
