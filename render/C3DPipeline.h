// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-frame transform and lighting of a 3D object: its model vertices
// through its two matrices and the camera's view and projection into world
// and screen vertices, lit by the lights with the object's material (or
// left white when its lighting is off), then each child in order. The
// arithmetic object does the work; the renderer then draws the screen
// vertices.

class C3DCamera;
class C3DLights;
class C3DObject;
class MathObject;

class C3DPipeline {
public:
    // With the process's arithmetic object.
    static void Run(C3DObject& object, const C3DCamera& camera, const C3DLights& lights);
    static void Run(C3DObject& object, const C3DCamera& camera, const C3DLights& lights, const MathObject& math);
};
