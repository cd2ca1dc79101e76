// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CRotateSlider.h"

double CRotateSlider::Angle(Mode mode, int position)
{
    // For Tilt, position 0 gives +4.5, 45 gives 0 and 90 gives -4.5. For Warp, 0 gives -10 and 20
    // gives +10.
    if (mode == Tilt)
        return (45 - position) * 0.1;
    return position - 10.0;
}

void CRotateSlider::ControlPoints(int left, int top, int xs[4], int ys[4])
{
    const int dx[4] = {1, 5, 108, 112};
    const int dy[4] = {36, -14, -14, 36};
    for (int i = 0; i < 4; ++i) {
        xs[i] = left + dx[i];
        ys[i] = top + dy[i];
    }
}
