// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer on our own rasteriser. The rendering context is a back
// buffer (rows top-down, as windows show them), a background surface and a
// depth buffer of the window's client size, in memory; presenting hands the
// back buffer to the window. Device choice and render states follow the
// display device's settings at Initialize (see CDisplayDevice).
//
// A frame costs what changed, not the whole picture: the renderer keeps the
// part of the back buffer the last frames drew on, and a new frame puts the
// background back and clears the depth there only. A frame that draws the
// same object exactly as the frame before (same vertices, triangles, states
// and texture, nothing else drawn) keeps the finished picture as it is.

#include <memory>

#include "render/C3DRenderer.h"
#include "render/CRasterizer.h"
#include "render/CRenderWindow.h"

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
    // The back buffer as the last frame left it (empty before Initialize).
    RasterFrame Frame() const;
    // Makes the context anew at the window's present client size (kept when
    // it has that size); textures and states stay. 1 when there is one.
    int Resize();
    // The background from a picture: its part of the render size (or what
    // of it fits) whose top-left corner is at (sx, sy), top-down; for
    // windows whose skin is not at the render's scale, or is at the render's
    // scale while the window's place is in logical pixels.
    void SetBackgroundPicture(const CKXDib& picture, int sx = 0, int sy = 0);
    // Whether the last EndFrame kept the picture of the frame before.
    bool LastFrameWasKept() const { return m_frameKept; }
    // Size of the larger off-screen target RenderToBitmap made (0 x 0: none).
    int LargerTargetWidth() const;

private:
    struct Context;
    struct Texture;

    struct LastDraw;

    void RecreateTextures();
    bool MakeContext(int w, int h);
    // Puts the background back and clears the depth where frames drew.
    void RestoreBack();
    // Whether the object tree is the one the last frame drew alone.
    bool SameAsLastDraw(C3DObject& object) const;
    void RecordDraw(C3DObject& object);
    // The picture on the back buffer changed outside a frame: no frame may
    // keep it.
    void ForgetLastDraw();
    void BackgroundChanged();
    void MapAndDraw(C3DObject& object, bool rasterize);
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
    // The frame between BeginFrame and EndFrame.
    bool m_inFrame = false;
    bool m_restorePending = false;
    int m_frameDraws = 0;
    bool m_frameKept = false;
    std::unique_ptr<LastDraw> m_last;
};
