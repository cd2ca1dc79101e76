// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's 3D window as the scene of a video export, and the export
// as the Ziruruz room calls it: the "Video" settings from the profile, the
// window's object, camera, lights and steps per transition, and a cancel
// flag the room sets when Escape is pressed.

#include <atomic>
#include <string>

#include "video/CVideoScene.h"

class C3DEffectArray;
class C3DWindow;
class CProfile;
class CProgressSink;

class C3DWindowScene : public CVideoScene {
public:
    // steps: frames per transition, from the room's speed control; 0 takes
    // the window's own.
    explicit C3DWindowScene(C3DWindow& window, int steps = 0) : m_window(window), m_steps(steps) {}

    C3DObject* Object() override;
    C3DCamera& Camera() override;
    C3DLights& Lights() override;
    int StepsPerTransition() const override;
    int RenderToBitmap(CKXDib* bitmap, uint32_t fillColor) override;

    // The room's video export: result codes of CVideoWriter (2 without a
    // window). The window's playback must be stopped; the caller repaints
    // afterwards.
    static int WriteVideo(const std::string& fileName, C3DWindow* window, int steps, const C3DEffectArray& strip,
                          const CProfile& profile, CProgressSink* progress, const std::atomic<bool>* cancel);

private:
    C3DWindow& m_window;
    int m_steps;
};
