// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/qt/C3DWindowScene.h"

#include "video/CVideoWriter.h"
#include "video/qt/CVideoProfile.h"
#include "render/qt/C3DWindow.h"

C3DObject* C3DWindowScene::Object() { return m_window.Object(); }
C3DCamera& C3DWindowScene::Camera() { return m_window.Camera(); }
C3DLights& C3DWindowScene::Lights() { return m_window.Lights(); }
// A positive step count from the room overrides the window's own; 0 or less uses the window's.
int C3DWindowScene::StepsPerTransition() const { return m_steps > 0 ? m_steps : m_window.Steps(); }

int C3DWindowScene::RenderToBitmap(CKXDib* bitmap, uint32_t fillColor)
{
    return m_window.RenderToBitmap(bitmap, fillColor);
}

int C3DWindowScene::WriteVideo(const std::string& fileName, C3DWindow* window, int steps, const C3DEffectArray& strip,
                               const CProfile& profile, CProgressSink* progress, const std::atomic<bool>* cancel)
{
    // Without a window the export stops before any file is touched.
    if (!window)
        return CVideoWriter::kNoStream;
    C3DWindowScene scene(*window, steps);
    // Settings are loaded from the profile on every export. No detail string is passed, so only
    // the result code comes back to the room.
    return CVideoWriter::WriteVideo(fileName, strip, &scene, CVideoProfile::Load(profile), progress, cancel);
}
