// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The curved slider of the rotate dialog: its range, starting position and
// the angle a position stands for. Tilt turns the photo in its plane by a
// tenth of a degree per step (-4.5 to +4.5 degrees); warp turns the head
// about its vertical axis by a degree per step (-10 to +10).

class CRotateSlider {
public:
    enum Mode { Tilt = 0, Warp = 2 };

    static int Minimum(Mode) { return 0; }
    static int Maximum(Mode mode) { return mode == Tilt ? 90 : 20; }
    static int Initial(Mode mode) { return mode == Tilt ? 45 : 10; }
    // The angle in degrees at a slider position.
    static double Angle(Mode mode, int position);
    // The four control points of the arc (bulging upwards) for the slider
    // placed at (left, top).
    static void ControlPoints(int left, int top, int xs[4], int ys[4]);
};
