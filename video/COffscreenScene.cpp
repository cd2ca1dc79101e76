// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/COffscreenScene.h"

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/COffscreenWindow.h"
#include "render/C3DPipeline.h"

// The 3D window's size.
static constexpr int kWidth = 453;
static constexpr int kHeight = 331;

COffscreenScene::COffscreenScene(bool accelerated)
    : m_display(std::make_unique<CDisplayDevice>()), m_window(std::make_unique<COffscreenWindow>(kWidth, kHeight)),
      m_renderer(std::make_unique<CD3DRenderer>())
{
    m_display->Settings().hwAcceleration = accelerated ? 1 : 0;
    // The members start in declaration order, so the display and window already exist when the
    // renderer is created on them. m_ready records whether that start succeeded; SetTexture and
    // RenderToBitmap return 0 while it is false.
    m_ready = m_renderer->CreateWithDisplay(m_window.get(), 1, m_display.get()) != 0;
    m_lights.SetLightPreset(0, 0);
}

COffscreenScene::~COffscreenScene() = default;

void COffscreenScene::SetObject(C3DObject* object)
{
    // The object is only borrowed, never owned. Null leaves RenderToBitmap returning 0.
    m_object = object;
    if (m_object)
        m_object->ComputeNormals();
}

int COffscreenScene::SetTexture(CKXDib& texture)
{
    if (!m_ready || !m_object || texture.IsEmpty())
        return 0;
    // Clearing first means the renderer holds only the texture set last. m_texture keeps its id
    // for RenderToBitmap.
    m_renderer->RemoveAllTextures();
    m_texture = m_renderer->AddTexture(texture);
    return 1;
}

int COffscreenScene::RenderToBitmap(CKXDib* bitmap, uint32_t fillColor)
{
    if (!m_ready || !m_object || !bitmap)
        return 0;
    // The pipeline runs before every draw, so each bitmap reflects the camera and lights as they
    // are now.
    C3DPipeline::Run(*m_object, m_camera, m_lights);
    return m_renderer->RenderToBitmap(bitmap, m_object, m_texture, fillColor);
}
