// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer on our own rasteriser. The rendering context is a back
// buffer, a background surface and a depth buffer of the window's client
// size, in memory; presenting hands the back buffer to the window. Device
// choice and render states follow the display device's settings at
// Initialize (see CDisplayDevice).

#include <memory>

#include "render/C3DRenderer.h"
#include "render/CRasterizer.h"

class CD3DRenderer : public C3DRenderer {
public:
    CD3DRenderer();
    ~CD3DRenderer() override;

    int CreateWithDisplay(CRenderWindow* window, int flags, CDisplayDevice* display) override;
    int Create(CRenderWindow* window, int flags) override;
    int Initialize(CRenderWindow* window) override;
    int NoOperation1(int, int) override { return 0; }
    int BeginFrame() override;
    int EndFrame() override;
    void Present() override;
    int DrawObject(C3DObject& object, int texture) override;
    int AddTextureFile(const std::string& fileName) override;
    const CRasterTexture* GetTextureHandle(int index) override;
    void RemoveAllTextures() override;
    int AddTexture(CKXDib& bitmap) override;
    void SetFillMode(int mode) override;
    void SetTextureFilter(int filter) override;
    void SetBackground(const CKXDib* skin) override;
    int CaptureFrame(CKXDib* bitmap) override;
    int RenderToBitmap(CKXDib* bitmap, C3DObject* object, int texture, uint32_t fillColor) override;
    void RestoreSurfaces() override;
    int GetBackgroundDC(CKXDib** surface) override;
    int ReleaseBackgroundDC(CKXDib* surface) override;
    int NoOperation2(int, int) override { return 0; }

    // State, for the window layer and tests.
    bool IsReady() const;
    bool DeviceIsAccelerated() const;
    const RasterState& State() const { return m_state; }
    int Supersampling() const { return m_supersample; }
    const CKXDib* BackBuffer() const;
    // Size of the larger off-screen target RenderToBitmap made (0 x 0: none).
    int LargerTargetWidth() const;

private:
    struct Context;
    struct Texture;

    void RecreateTextures();
    // Points the rasteriser at a w x h region of the context's current
    // surface (or of the supersampling surface), filled by fill.
    void BeginTarget(int w, int h, const CKXDib* background, uint32_t fillColor);
    void ResolveTarget();

    CRenderWindow* m_window = nullptr;
    CDisplayDevice* m_display = nullptr;
    std::unique_ptr<CDisplayDevice> m_ownDisplay;
    std::unique_ptr<Context> m_context;
    std::vector<std::unique_ptr<Texture>> m_textures;
    std::unique_ptr<CRasterizer> m_rasterizer;
    RasterState m_state;
    int m_supersample = 1;
    bool m_accelerated = false;
};
