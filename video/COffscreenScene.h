// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scene without a window: our renderer drawing a borrowed object with its
// own camera and lights, for exports from the command line, the tests and
// the benchmarks.

#include <memory>

#include "video/CVideoScene.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"

class CD3DRenderer;
class CDisplayDevice;
class COffscreenWindow;

class COffscreenScene : public CVideoScene {
public:
    // The renderer's window is the 3D window's size; larger bitmaps get a
    // larger target of their own.
    explicit COffscreenScene(bool accelerated = true);
    ~COffscreenScene() override;

    // False when the renderer could not start.
    bool IsReady() const { return m_ready; }
    // Borrowed; its normals are recomputed. Null shows nothing.
    void SetObject(C3DObject* object);
    // Attaches the texture to the object (after SetObject); 0 on failure.
    int SetTexture(CKXDib& texture);
    void SetSteps(int steps) { m_steps = steps; }

    C3DObject* Object() override { return m_object; }
    C3DCamera& Camera() override { return m_camera; }
    C3DLights& Lights() override { return m_lights; }
    int StepsPerTransition() const override { return m_steps; }
    int RenderToBitmap(CKXDib* bitmap, uint32_t fillColor) override;

private:
    std::unique_ptr<CDisplayDevice> m_display;
    std::unique_ptr<COffscreenWindow> m_window;
    std::unique_ptr<CD3DRenderer> m_renderer;
    bool m_ready = false;
    int m_texture = -1;  // C3DRenderer::kNoTexture until SetTexture
    C3DCamera m_camera;
    C3DLights m_lights;
    C3DObject* m_object = nullptr;
    int m_steps = 25;
};
