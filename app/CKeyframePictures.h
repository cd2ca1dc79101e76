// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film strip's pictures: the head of each keyframe drawn small, as the
// 3D window shows it in that keyframe's pose.

class C3DEffectArray;
class C3DWindow;

class CKeyframePictures {
public:
    // Draws the slot's picture from what the view shows now.
    static void DrawCurrent(C3DWindow& view, C3DEffectArray& strip, int slot);
    // Draws every filled slot's picture in its own pose (after the head was
    // built anew). The view's head, camera and lights are as before.
    static void RedrawAll(C3DWindow& view, C3DEffectArray& strip);
};
