// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the video writer drives: the 3D window's object, camera and lights
// (the keyframe strip interpolates into them), its steps per transition and
// its off-screen rendering. The program hands in its 3D window; tools and
// tests use COffscreenScene.

#include <cstdint>

class C3DCamera;
class C3DLights;
class C3DObject;
class CKXDib;

class CVideoScene {
public:
    virtual ~CVideoScene() = default;
    // Null when no object is shown.
    virtual C3DObject* Object() = 0;
    virtual C3DCamera& Camera() = 0;
    virtual C3DLights& Lights() = 0;
    virtual int StepsPerTransition() const = 0;
    // Runs the object through the pipeline and draws it into the bitmap over
    // the fill colour; 0 on failure.
    virtual int RenderToBitmap(CKXDib* bitmap, uint32_t fillColor) = 0;
};
