// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CD3DRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/CInputFile.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "render/CDisplayDevice.h"
#include "render/CRasterTexture.h"
#include "render/CRenderWindow.h"

namespace {

// The display device handed over last; Create uses it.
CDisplayDevice* g_sharedDisplay = nullptr;

constexpr int kLargestUnscaledTexture = 256;

RasterTarget TargetOf(CKXDib& surface, std::vector<float>& depth, int w, int h)
{
    RasterTarget t;
    t.topRow = surface.GetRow(surface.GetHeight() - 1);
    t.pitch = -ptrdiff_t(surface.GetStride());
    t.depth = depth.data();
    t.width = w;
    t.height = h;
    return t;
}

// Copies the w x h top-left part of a 32-bit surface into a 32- or 24-bit
// bitmap's top-left corner (clipped to the bitmap).
void CopyOut(const CKXDib& surface, int w, int h, CKXDib& bitmap)
{
    w = std::min({ w, surface.GetWidth(), bitmap.GetWidth() });
    h = std::min({ h, surface.GetHeight(), bitmap.GetHeight() });
    const int bpp = bitmap.GetBitsPerPixel();
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = surface.GetRow(surface.GetHeight() - 1 - y);
        uint8_t* dst = bitmap.GetRow(bitmap.GetHeight() - 1 - y);
        if (bpp == 32) {
            std::memcpy(dst, src, size_t(w) * 4);
        } else if (bpp == 24) {
            for (int x = 0; x < w; ++x)
                std::memcpy(dst + x * 3, src + x * 4, 3);
        }
    }
}

bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    return CInputFile::Read(name, CInputFile::kImageLimit, bytes) == 0;
}

} // namespace

struct CD3DRenderer::Context {
    int width = 0, height = 0;  // the window's client size
    CKXDib back, background;
    std::vector<float> depth;
    CKXDib larger;
    std::vector<float> largerDepth;
    // The surface frames are drawn on now, and its viewport.
    CKXDib* surface = nullptr;
    std::vector<float>* surfaceDepth = nullptr;
    int viewWidth = 0, viewHeight = 0;
    // Supersampling: the picture at twice the size, averaged down after.
    std::vector<uint32_t> bigColor;
    std::vector<float> bigDepth;
    RasterTarget active;
};

struct CD3DRenderer::Texture {
    CKXDib source;  // empty when the texture could not be made
    std::unique_ptr<CRasterTexture> device;
};

CD3DRenderer::CD3DRenderer() = default;

CD3DRenderer::~CD3DRenderer()
{
    // Device textures first (the names go with the object), then the context.
    for (auto& t : m_textures)
        t->device.reset();
    m_boundTexture = nullptr;
    m_context.reset();
}

bool CD3DRenderer::IsReady() const { return m_context != nullptr; }
bool CD3DRenderer::DeviceIsAccelerated() const { return m_accelerated; }
const CKXDib* CD3DRenderer::BackBuffer() const { return m_context ? &m_context->back : nullptr; }
int CD3DRenderer::LargerTargetWidth() const { return m_context ? m_context->larger.GetWidth() : 0; }

int CD3DRenderer::CreateWithDisplay(CRenderWindow* window, int, CDisplayDevice* display)
{
    if (display)
        g_sharedDisplay = display;
    m_display = display;
    return Initialize(window);
}

int CD3DRenderer::Create(CRenderWindow* window, int) { return CreateWithDisplay(window, 1, g_sharedDisplay); }

int CD3DRenderer::Initialize(CRenderWindow* window)
{
    m_window = window;
    if (!window)
        return 0;
    const int w = window->ClientWidth(), h = window->ClientHeight();
    m_width = uint32_t(std::max(w, 0));
    m_height = uint32_t(std::max(h, 0));
    m_aspect = h > 0 ? float(w) / float(h) : 1.0f;
    if (!m_display) {
        m_ownDisplay = std::make_unique<CDisplayDevice>();
        m_display = m_ownDisplay.get();
    }
    const RendererSettings& settings = m_display->Settings();
    const bool useHardware = m_display->IsHardwareUsable() && settings.hwAcceleration != 0;
    const RasterDevice* device = useHardware ? m_display->Find(true) : nullptr;
    if (!device)
        device = m_display->Find(false);
    if (!device || w <= 0 || h <= 0)
        return 0;

    auto context = std::make_unique<Context>();
    context->width = w;
    context->height = h;
    if (!context->back.Create(w, h, 32) || !context->background.Create(w, h, 32))
        return 0;
    context->depth.assign(size_t(w) * size_t(h), 1.0f);
    context->surface = &context->back;
    context->surfaceDepth = &context->depth;
    context->viewWidth = w;
    context->viewHeight = h;
    context->active = TargetOf(context->back, context->depth, w, h);
    m_context = std::move(context);

    m_accelerated = device->accelerated;
    m_rasterizer = std::make_unique<CRasterizer>(device->threads, device->simd);
    m_boundTexture = nullptr;
    m_state = RasterState {};
    m_state.shade = ShadeMode::Gouraud;
    m_state.bilinear = true;
    if (m_accelerated) {
        if (settings.cullMode == "NONE")
            m_state.cull = CullMode::None;
        else if (settings.cullMode == "CW")
            m_state.cull = CullMode::Clockwise;
        else
            m_state.cull = CullMode::CounterClockwise;
        m_state.perspective = true;
        m_supersample = settings.enableAA ? 2 : 1;
    } else {
        m_state.cull = CullMode::CounterClockwise;
        m_state.perspective = false;
        m_supersample = 1;
    }
    return 1;
}

void CD3DRenderer::BeginTarget(int w, int h, const CKXDib* background, uint32_t fillColor)
{
    Context& c = *m_context;
    if (m_supersample == 1) {
        c.active = TargetOf(*c.surface, *c.surfaceDepth, w, h);
        if (background) {
            std::memcpy(c.back.GetBits(), background->GetBits(), size_t(c.back.GetImageSize()));
        } else {
            CRasterizer::ClearColor(c.active, fillColor);
        }
        CRasterizer::ClearDepth(c.active);
        return;
    }
    const int s = m_supersample, bw = w * s, bh = h * s;
    c.bigColor.resize(size_t(bw) * size_t(bh));
    c.bigDepth.resize(size_t(bw) * size_t(bh));
    c.active.topRow = reinterpret_cast<uint8_t*>(c.bigColor.data());
    c.active.pitch = ptrdiff_t(bw) * 4;
    c.active.depth = c.bigDepth.data();
    c.active.width = bw;
    c.active.height = bh;
    for (int y = 0; y < bh; ++y) {
        uint32_t* row = c.bigColor.data() + size_t(y) * size_t(bw);
        if (background) {
            const uint8_t* src = background->GetRow(background->GetHeight() - 1 - y / s);
            for (int x = 0; x < bw; ++x)
                std::memcpy(&row[x], src + (x / s) * 4, 4);
        } else {
            std::fill(row, row + bw, fillColor);
        }
    }
    CRasterizer::ClearDepth(c.active);
}

// Averages each s x s block of the supersampled picture into the surface.
void CD3DRenderer::ResolveTarget()
{
    if (m_supersample == 1)
        return;
    Context& c = *m_context;
    const int s = m_supersample, bw = c.active.width;
    const int w = c.active.width / s, h = c.active.height / s;
    RasterTarget out = TargetOf(*c.surface, *c.surfaceDepth, w, h);
    for (int y = 0; y < h; ++y) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(out.topRow + out.pitch * y);
        for (int x = 0; x < w; ++x) {
            uint32_t sum[4] = { 0, 0, 0, 0 };
            for (int j = 0; j < s; ++j) {
                for (int i = 0; i < s; ++i) {
                    const uint32_t p = c.bigColor[size_t(y * s + j) * size_t(bw) + size_t(x * s + i)];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (p >> (8 * k)) & 0xFF;
                }
            }
            const uint32_t n = uint32_t(s * s);
            dst[x] = (sum[0] + n / 2) / n | ((sum[1] + n / 2) / n) << 8 | ((sum[2] + n / 2) / n) << 16
                | ((sum[3] + n / 2) / n) << 24;
        }
    }
}

int CD3DRenderer::BeginFrame()
{
    if (!m_context)
        return 1;
    Context& c = *m_context;
    c.surface = &c.back;
    c.surfaceDepth = &c.depth;
    c.viewWidth = c.width;
    c.viewHeight = c.height;
    BeginTarget(c.width, c.height, &c.background, 0);
    return 1;
}

int CD3DRenderer::EndFrame()
{
    if (!m_context)
        return 1;
    ResolveTarget();
    Present();
    return 1;
}

void CD3DRenderer::Present()
{
    if (m_context && m_window)
        m_window->PresentFrame(m_context->back);
}

int CD3DRenderer::DrawObject(C3DObject& object, int texture)
{
    if (object.TriangleIndices().GetSize() == 0)
        return 0;
    // Projected units to pixels: both axes scale by the width, so the
    // picture keeps square proportions, centred; depth grows with distance.
    const float w = float(m_width), h = float(m_height);
    CAlignedArray<Screen_Vertex>& screen = object.ScreenVertices();
    for (Screen_Vertex& v : screen) {
        v.x = w * 0.5f + w * v.x;
        v.y = h * 0.5f + (h * m_aspect) * v.y;
        v.z = -v.z;
    }
    if (texture != kNoTexture && m_texturing)
        m_boundTexture = GetTextureHandle(texture);
    else
        m_boundTexture = nullptr;

    if (m_context && m_rasterizer) {
        RasterState state = m_state;
        state.texture = m_boundTexture;
        const Screen_Vertex* vertices = screen.GetData();
        std::vector<Screen_Vertex> scaled;
        if (m_supersample > 1) {
            scaled.assign(screen.begin(), screen.end());
            for (Screen_Vertex& v : scaled)
                v.x *= float(m_supersample), v.y *= float(m_supersample);
            vertices = scaled.data();
        }
        m_rasterizer->DrawIndexed(m_context->active, state, vertices, screen.GetSize(),
                                  object.TriangleIndices().GetData(), object.TriangleIndices().GetSize());
    }
    int result = 0;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        result = DrawObject(object.Child(i), texture);
    return result;
}

int CD3DRenderer::AddTextureFile(const std::string& fileName)
{
    m_textureNames.push_back(fileName);
    auto texture = std::make_unique<Texture>();
    // Bitmap files: a 14-byte file header, then the packed bitmap.
    std::vector<uint8_t> bytes;
    if (ReadFile(fileName, bytes) && bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M')
        texture->source.LoadFromResource(bytes.data() + 14, bytes.size() - 14);
    m_textures.push_back(std::move(texture));
    RecreateTextures();
    return int(m_textureNames.size()) - 1;
}

const CRasterTexture* CD3DRenderer::GetTextureHandle(int index)
{
    if (index < 0 || size_t(index) >= m_textures.size())
        return nullptr;
    return m_textures[size_t(index)]->device.get();
}

void CD3DRenderer::RemoveAllTextures()
{
    m_boundTexture = nullptr;
    m_textures.clear();
    m_textureNames.clear();
}

int CD3DRenderer::AddTexture(CKXDib& bitmap)
{
    char name[32];
    std::snprintf(name, sizeof name, "TEXTURE%d", int(m_textureNames.size()));
    m_textureNames.emplace_back(name);
    auto texture = std::make_unique<Texture>();
    if (!bitmap.IsEmpty()) {
        if (bitmap.GetWidth() > kLargestUnscaledTexture)
            bitmap.Resize(kLargestUnscaledTexture, kLargestUnscaledTexture);
        const RasterDevice* device = m_display ? m_display->Find(m_accelerated) : nullptr;
        const int maxW = device ? device->maxTextureWidth : 0, maxH = device ? device->maxTextureHeight : 0;
        if (maxW == 0 || maxH == 0)
            bitmap.Resize(kLargestUnscaledTexture, kLargestUnscaledTexture);
        else if (bitmap.GetWidth() > maxW || bitmap.GetHeight() > maxH)
            bitmap.Resize(std::min(bitmap.GetWidth(), maxW), std::min(bitmap.GetHeight(), maxH));
        texture->source.CopyFrom(bitmap);
    }
    m_textures.push_back(std::move(texture));
    RecreateTextures();
    return int(m_textureNames.size()) - 1;
}

// Uploads every texture again from its bitmap.
void CD3DRenderer::RecreateTextures()
{
    const CRasterTexture* bound = m_boundTexture;
    bool boundFound = false;
    for (auto& t : m_textures) {
        if (t->device.get() == bound)
            boundFound = true;
        t->device.reset();
        if (t->source.IsEmpty())
            continue;
        auto device = std::make_unique<CRasterTexture>();
        if (device->Load(t->source))
            t->device = std::move(device);
    }
    // The bound texture went with the old uploads; the next draw binds again.
    if (boundFound)
        m_boundTexture = nullptr;
}

void CD3DRenderer::SetFillMode(int mode)
{
    switch (mode) {
    case 0: m_state.shade = ShadeMode::Wireframe; break;
    case 1: m_state.shade = ShadeMode::Flat; break;
    case 2: m_state.shade = ShadeMode::Gouraud; break;
    default: break;
    }
}

void CD3DRenderer::SetTextureFilter(int filter)
{
    if (filter == 0 || filter == 1)
        m_state.bilinear = filter == 1;
}

void CD3DRenderer::SetBackground(const CKXDib* skin)
{
    if (!m_window || !skin || skin->IsEmpty() || !m_context)
        return;
    const CRect r = m_window->RectInParent();
    skin->CopyRect(m_context->background, 0, 0, r.Width(), r.Height(), r.left, r.top);
}

int CD3DRenderer::CaptureFrame(CKXDib* bitmap)
{
    if (!bitmap || !m_context)
        return 0;
    if (bitmap->IsEmpty() && !bitmap->Create(m_context->width, m_context->height, 32))
        return 0;
    CopyOut(m_context->back, m_context->width, m_context->height, *bitmap);
    return 1;
}

int CD3DRenderer::RenderToBitmap(CKXDib* bitmap, C3DObject* object, int texture, uint32_t fillColor)
{
    if (!bitmap || !m_context || !object || bitmap->IsEmpty())
        return 0;
    Context& c = *m_context;
    const uint32_t savedW = m_width, savedH = m_height;
    const float savedAspect = m_aspect;
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    m_width = uint32_t(w);
    m_height = uint32_t(h);
    m_aspect = float(w) / float(h);

    // A larger target when the back buffer is too small; else the top-left
    // part of the back buffer.
    if (w > c.width || h > c.height) {
        if (c.larger.GetWidth() != w || c.larger.GetHeight() != h) {
            c.larger.Destroy();
            c.largerDepth.clear();
            if (c.larger.Create(w, h, 32))
                c.largerDepth.assign(size_t(w) * size_t(h), 1.0f);
        }
        c.surface = &c.larger;
        c.surfaceDepth = &c.largerDepth;
    } else {
        c.surface = &c.back;
        c.surfaceDepth = &c.depth;
    }
    int result = 1;
    if (!c.surface->IsEmpty()) {
        c.viewWidth = w;
        c.viewHeight = h;
        BeginTarget(w, h, nullptr, fillColor);
        DrawObject(*object, texture);
        ResolveTarget();
        CopyOut(*c.surface, w, h, *bitmap);
    } else {
        result = 0;  // no memory for the larger target: the bitmap keeps its pixels
    }
    c.surface = &c.back;
    c.surfaceDepth = &c.depth;
    c.viewWidth = c.width;
    c.viewHeight = c.height;
    c.active = TargetOf(c.back, c.depth, c.width, c.height);
    m_width = savedW;
    m_height = savedH;
    m_aspect = savedAspect;
    return result;
}

void CD3DRenderer::RestoreSurfaces()
{
    // Our surfaces live in memory and are never lost; the textures are
    // uploaded again as a display change demands.
    RecreateTextures();
}

int CD3DRenderer::GetBackgroundDC(CKXDib** surface)
{
    if (surface && m_context)
        *surface = &m_context->background;
    return 1;
}

int CD3DRenderer::ReleaseBackgroundDC(CKXDib*) { return 1; }
