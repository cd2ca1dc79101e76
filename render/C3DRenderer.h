// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface through which 3D objects reach the screen or a bitmap. The
// renderer does no transformation or lighting: it maps the projected,
// coloured screen vertices of an object to pixels and rasterises them over
// a background copied in before every frame. CD3DRenderer is the one
// implementation. Results are 1/0 unless noted.

#include <cstdint>
#include <string>
#include <vector>

class C3DObject;
class CDisplayDevice;
class CKXDib;
class CRasterTexture;
class CRenderWindow;

class C3DRenderer {
public:
    virtual ~C3DRenderer();

    virtual int CreateWithDisplay(CRenderWindow* window, int flags, CDisplayDevice* display) = 0;
    virtual int Create(CRenderWindow* window, int flags) = 0;
    virtual int Initialize(CRenderWindow* window) = 0;
    virtual int NoOperation1(int, int) = 0;
    virtual int BeginFrame() = 0;
    virtual int EndFrame() = 0;
    virtual void Present() = 0;
    // What DrawObject and RenderToBitmap take for an untextured object.
    static constexpr int kNoTexture = -1;

    // Draws the object and its children with the texture of that index
    // (kNoTexture, or texturing off: none). 0 when drawn (or when the object
    // has no triangles: nothing is drawn).
    virtual int DrawObject(C3DObject& object, int texture) = 0;
    virtual int AddTextureFile(const std::string& fileName) = 0;
    // Null when the texture at that index was never made.
    virtual const CRasterTexture* GetTextureHandle(int index) = 0;
    virtual void RemoveAllTextures() = 0;
    // May shrink the caller's bitmap to the device's largest texture
    // (CDisplayDevice::kMaxTextureSize).
    virtual int AddTexture(CKXDib& bitmap) = 0;
    virtual void SetFillMode(int mode) = 0;
    virtual void SetTextureFilter(int filter) = 0;
    virtual void SetBackground(const CKXDib* skin) = 0;
    virtual int CaptureFrame(CKXDib* bitmap) = 0;
    virtual int RenderToBitmap(CKXDib* bitmap, C3DObject* object, int texture, uint32_t fillColor) = 0;
    virtual void RestoreSurfaces() = 0;
    // The background surface to draw on, a 32-bit bitmap of the render
    // size (left untouched without a context); always 1.
    virtual int GetBackgroundDC(CKXDib** surface) = 0;
    virtual int ReleaseBackgroundDC(CKXDib* surface) = 0;
    virtual int NoOperation2(int, int) = 0;

    uint32_t RenderWidth() const { return m_width; }
    uint32_t RenderHeight() const { return m_height; }
    float Aspect() const { return m_aspect; }
    const std::vector<std::string>& TextureNames() const { return m_textureNames; }
    const CRasterTexture* BoundTexture() const { return m_boundTexture; }
    bool IsTexturing() const { return m_texturing; }
    void SetTexturing(bool on) { m_texturing = on; }

protected:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    float m_aspect = 1.0f;
    const CRasterTexture* m_boundTexture = nullptr;
    bool m_texturing = true;
    std::vector<std::string> m_textureNames;
};
