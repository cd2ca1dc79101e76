// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film strip's pictures: the head of each keyframe drawn small, as the
// 3D window shows it in that keyframe's pose.

#include "render/qt/C3DWindow.h"

class C3DEffectArray;
class CKXDib;

class CKeyframePictures {
public:
    // The size the project keeps them at: a quarter of the 3D window each way.
    static constexpr int kWidth = C3DWindow::kWidth / 4;
    static constexpr int kHeight = C3DWindow::kHeight / 4;

    // Draws the slot's picture from what the view shows now.
    static void DrawCurrent(C3DWindow& view, C3DEffectArray& strip, int slot);
    // Draws every filled slot's picture in its own pose (after the head was
    // built anew). The view's head, camera and lights are as before.
    static void RedrawAll(C3DWindow& view, C3DEffectArray& strip);
    // Draws the slot's pose into picture at the picture's size, the view's
    // head, camera and lights as before afterwards. False when the slot
    // holds no keyframe or the view no head.
    static bool DrawPose(C3DWindow& view, const C3DEffectArray& strip, int slot, CKXDib& picture);
};
