// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The camera of the Head and Ziruruz rooms: kept for the whole run, while
// rooms come and go. Rotations in degrees (the two-axis control gives
// them unbounded), pans and distance in the 3D window's units.

struct CCameraState {
    int rotationX = 0;  // about the horizontal axis
    int rotationY = 0;  // about the vertical axis
    int panX = 0;
    int panY = 0;
    int distance = 2600;

    void Reset() { *this = CCameraState(); }
    // The one camera of the program.
    static CCameraState& Shared()
    {
        static CCameraState state;
        return state;
    }
};
