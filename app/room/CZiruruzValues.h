// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Ziruruz room's values that last the whole run and are never stored:
// the effect set and number, the strength of each of the thirty effects
// (read back from the head whenever it changes outside the room), the
// film-strip cursor and the idle flag. The Head room resets them too (camera reset,
// head build, project opened or new). One object per process; the camera
// the two rooms share is CCameraState.

#include <array>

struct CPose;
#include <cstddef>
#include <cstdint>

class CZiruruzValues {
public:
    static constexpr int kEffects = 30;
    static constexpr int kSlots = 16;

    int effectSet = 1;  // 1..3
    int effect = 1;     // 1..30
    int slot = 1;       // 1..16
    bool idle = true;
    std::array<int32_t, kEffects> amounts{};

    // The values of the process.
    static CZiruruzValues& Shared();

    // Set 1, effect 1, slot 1, every amount 0.
    void ResetEffects();
    // Resets the effects the first time a Head or Ziruruz room is made.
    void InitialiseOnce();

    // The amounts a head shows (read back from its vertices and lights):
    // the shape effects' amounts, and the light preset's strength. With
    // chooseEffect the effect shown becomes the strongest one there (the
    // light preset when no shape effect is applied).
    void TakePose(const CPose& pose, bool chooseEffect);
    bool AllAmountsZero() const;

    // The current effect's remembered amount.
    int32_t& CurrentAmount() { return amounts[size_t(effect - 1)]; }
    // The set an effect number belongs to (1..3).
    static int SetOfEffect(int effect) { return (effect - 1) / 10 + 1; }

private:
    bool m_initialised = false;
};
