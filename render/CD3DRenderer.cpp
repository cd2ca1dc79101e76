// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CD3DRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "base/CInputFile.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "render/CDisplayDevice.h"
#include "render/CRasterTexture.h"
#include "render/CRenderWindow.h"

namespace {

// The display device handed over last; Create uses it.
CDisplayDevice* g_sharedDisplay = nullptr;

// The size AddTexture scales every texture to when there is no device, or the device reports a
// zero largest size.
constexpr int kLargestUnscaledTexture = 256;

// Pixels and depth of one drawing surface, rows top-down.
struct Surface {
    std::vector<uint32_t> pixels;
    std::vector<float> depth;
    int width = 0, height = 0;

    bool Create(int w, int h)
    {
        // Colour starts at zero and depth at 1.0. The result is always true: a failed allocation
        // throws std::bad_alloc, which the callers catch.
        pixels.assign(size_t(w) * size_t(h), 0);
        depth.assign(size_t(w) * size_t(h), 1.0f);
        width = w, height = h;
        return true;
    }
    void Destroy()
    {
        // Assigning empty vectors gives the memory back, and IsEmpty then answers true.
        pixels = {};
        depth = {};
        width = height = 0;
    }
    bool IsEmpty() const { return pixels.empty(); }
    // Its top-left w x h part.
    RasterTarget Target(int w, int h)
    {
        // The pitch comes from the full surface width, so a part narrower than the surface still
        // steps whole rows. w and h must not exceed the surface.
        RasterTarget t;
        t.topRow = reinterpret_cast<uint8_t*>(pixels.data());
        t.pitch = ptrdiff_t(width) * 4;
        t.depth = depth.data();
        t.width = w;
        t.height = h;
        return t;
    }
};

CRect Whole(int w, int h) { return CRect { 0, 0, w, h }; }

// Intersects r with 0..w by 0..h. Example: r {-5,10,300,50}, w 200, h 100 gives {0,10,200,50}. An
// empty intersection becomes the default CRect, so callers need only test IsEmpty.
CRect Clipped(const CRect& r, int w, int h)
{
    CRect c { std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h) };
    return c.IsEmpty() ? CRect {} : c;
}

// Copies the w x h top-left part of a surface into a 32- or 24-bit bitmap's
// top-left corner (clipped to the bitmap).
void CopyOut(const Surface& surface, int w, int h, CKXDib& bitmap)
{
    w = std::min({ w, surface.width, bitmap.GetWidth() });
    h = std::min({ h, surface.height, bitmap.GetHeight() });
    const int bpp = bitmap.GetBitsPerPixel();
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = reinterpret_cast<const uint8_t*>(surface.pixels.data() + size_t(y) * size_t(surface.width));
        // Surface rows run top-down and bitmap rows bottom-up, so surface row y goes to bitmap row
        // height-1-y.
        uint8_t* dst = bitmap.GetRow(bitmap.GetHeight() - 1 - y);
        if (bpp == 32) {
            std::memcpy(dst, src, size_t(w) * 4);
        } else if (bpp == 24) {
            // A 24-bit bitmap takes the first three bytes of each 32-bit pixel. Any other depth
            // leaves the bitmap's rows untouched.
            for (int x = 0; x < w; ++x)
                std::memcpy(dst + x * 3, src + x * 4, 3);
        }
    }
}

bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    // True only when CInputFile::Read returns 0; the file's size is capped at kImageLimit.
    return CInputFile::Read(name, CInputFile::kImageLimit, bytes) == 0;
}

} // namespace

// back and background always match width and height; larger exists only for RenderToBitmap calls
// bigger than the window.
struct CD3DRenderer::Context {
    int width = 0, height = 0;  // the window's client size
    Surface back, larger;
    CKXDib background;
    // The surface frames are drawn on now, and its viewport.
    Surface* surface = nullptr;
    int viewWidth = 0, viewHeight = 0;
    // Supersampling: the picture at twice the size, averaged down after.
    std::vector<uint32_t> bigColor;
    std::vector<float> bigDepth;
    // Where the rasteriser draws now: the back buffer, the top-left part of larger, or the
    // supersampled buffers.
    RasterTarget active;
    // The part of the back buffer that differs from the background, or
    // whose depth is not cleared.
    CRect stale;
    // The part of the back buffer changed since it was last presented.
    CRect changed;
};

// The object tree the last frame drew as its only object: the vertices as
// handed in (before the mapping to pixels), the triangles, and per object
// its vertex, triangle and child counts.
struct CD3DRenderer::LastDraw {
    bool valid = false;
    std::vector<Screen_Vertex> vertices;
    std::vector<Triangle_Index> triangles;
    std::vector<size_t> shape;
    RasterState state;
    const CRasterTexture* texture = nullptr;
    uint32_t width = 0, height = 0;
};

// A texture lives in memory as the rasteriser samples it, once: nothing is
// ever lost that would have to be uploaded again from a copy.
struct CD3DRenderer::Texture {
    // When the upload fails, GetTextureHandle returns null for this index and the object is drawn
    // untextured.
    std::unique_ptr<CRasterTexture> device;  // null when the texture could not be made
    void Upload(const CKXDib& bitmap)
    {
        auto made = std::make_unique<CRasterTexture>();
        if (made->Load(bitmap))
            device = std::move(made);
    }
};

CD3DRenderer::CD3DRenderer()
    : m_last(std::make_unique<LastDraw>())
{
}

CD3DRenderer::~CD3DRenderer()
{
    // Device textures first (the names go with the object), then the context.
    for (auto& t : m_textures)
        t->device.reset();
    // The bound pointer would dangle once the textures go, so it is cleared before the context is
    // dropped.
    m_boundTexture = nullptr;
    m_context.reset();
}

bool CD3DRenderer::IsReady() const { return m_context != nullptr; }
bool CD3DRenderer::DeviceIsAccelerated() const { return m_accelerated; }
int CD3DRenderer::LargerTargetWidth() const { return m_context ? m_context->larger.width : 0; }

// Without a context, the frame stays default. Otherwise it points into the back buffer and is
// valid until MakeContext replaces it; changed is the part still to present.
RasterFrame CD3DRenderer::Frame() const
{
    RasterFrame frame;
    if (!m_context)
        return frame;
    const Context& c = *m_context;
    frame.topRow = reinterpret_cast<const uint8_t*>(c.back.pixels.data());
    frame.pitch = ptrdiff_t(c.back.width) * 4;
    frame.width = c.width;
    frame.height = c.height;
    frame.changed = c.changed;
    return frame;
}

// A non-null display also becomes the shared one for later Create calls. A null one leaves the
// shared one as it is, and Initialize then makes this renderer its own device. flags is ignored.
int CD3DRenderer::CreateWithDisplay(CRenderWindow* window, int, CDisplayDevice* display)
{
    if (display)
        g_sharedDisplay = display;
    m_display = display;
    return Initialize(window);
}

int CD3DRenderer::Create(CRenderWindow* window, int) { return CreateWithDisplay(window, 1, g_sharedDisplay); }

// m_window, m_width, m_height and m_aspect are set even on a 0 result. A height of zero keeps the
// aspect at 1 rather than dividing by zero. The hardware device is tried only when it is usable
// and the settings allow it; otherwise, or when none is found, the software device is used.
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

    if (!MakeContext(w, h))
        return 0;

    m_accelerated = device->accelerated;
    m_rasterizer = std::make_unique<CRasterizer>(device->threads, device->simd);
    m_boundTexture = nullptr;
    m_state = RasterState {};
    m_state.shade = ShadeMode::Gouraud;
    m_state.bilinear = true;
    // Accelerated: cull mode from the settings text ("NONE", "CW", anything else
    // counter-clockwise), perspective-correct drawing, and 2x supersampling when anti-aliasing is
    // on. Software: fixed counter-clockwise culling, no perspective, no supersampling.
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

bool CD3DRenderer::MakeContext(int w, int h)
{
    // The old context goes first, so its memory is free before the new one is allocated. The
    // recorded draw goes too, since its pixels are lost. On a false result m_context stays null
    // and IsReady answers false.
    m_context.reset();
    ForgetLastDraw();
    m_inFrame = m_restorePending = false;
    auto context = std::make_unique<Context>();
    context->width = w;
    context->height = h;
    try {
        if (!context->back.Create(w, h) || !context->background.Create(w, h, 32))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    context->surface = &context->back;
    context->viewWidth = w;
    context->viewHeight = h;
    context->active = context->back.Target(w, h);
    // Marking everything stale and changed makes the first frame restore and present the whole
    // buffer.
    context->stale = context->changed = Whole(w, h);
    m_context = std::move(context);
    return true;
}

int CD3DRenderer::Resize()
{
    if (!m_window || !m_rasterizer)
        return 0;
    const int w = m_window->ClientWidth(), h = m_window->ClientHeight();
    // The same size keeps the context and everything drawn in it.
    if (m_context && m_context->width == w && m_context->height == h)
        return 1;
    // A zero or negative size drops the context and keeps the old m_width and m_height.
    if (w <= 0 || h <= 0) {
        m_context.reset();
        return 0;
    }
    m_width = uint32_t(w);
    m_height = uint32_t(h);
    m_aspect = float(w) / float(h);
    return MakeContext(w, h) ? 1 : 0;
}

// Copies the background only over the stale rectangle, clears depth there, and adds that rectangle
// to changed. The background bitmap is stored bottom-up, hence the flipped row. m_context must not
// be null.
void CD3DRenderer::RestoreBack()
{
    Context& c = *m_context;
    m_restorePending = false;
    const CRect r = Clipped(c.stale, c.width, c.height);
    c.stale = CRect {};
    if (r.IsEmpty())
        return;
    const size_t bytes = size_t(r.Width()) * 4;
    for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(c.back.pixels.data() + size_t(y) * size_t(c.width) + size_t(r.left),
                    c.background.GetRow(c.background.GetHeight() - 1 - y) + size_t(r.left) * 4, bytes);
    }
    CRasterizer::ClearDepth(c.back.Target(c.width, c.height), r);
    c.changed.Unite(r);
}

void CD3DRenderer::ForgetLastDraw()
{
    m_last->valid = false;
}

void CD3DRenderer::BeginTarget(int w, int h, const CKXDib* background, uint32_t fillColor)
{
    Context& c = *m_context;
    // Without supersampling, asking for the background on the back buffer restores only its stale
    // part. Otherwise the w x h part is filled with fillColor and its depth cleared. On the back
    // buffer that part is then marked stale, since it no longer shows the background, and the
    // recorded draw is forgotten.
    if (m_supersample == 1) {
        c.active = c.surface->Target(w, h);
        if (background && c.surface == &c.back) {
            RestoreBack();
            return;
        }
        CRasterizer::ClearColor(c.active, fillColor);
        CRasterizer::ClearDepth(c.active);
        if (c.surface == &c.back) {
            c.stale.Unite(Whole(w, h));
            c.changed.Unite(Whole(w, h));
            ForgetLastDraw();
        }
        return;
    }
    // Supersampled buffers are s times larger on each side, and each background pixel fills an s x
    // s block. Example: with s 2, big pixel (5,3) takes background pixel (2,1).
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
    RasterTarget out = c.surface->Target(w, h);
    if (c.surface == &c.back) {
        c.stale.Unite(Whole(w, h));
        c.changed.Unite(Whole(w, h));
    }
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
    // Without a context, answers 1 and does nothing.
    if (!m_context)
        return 1;
    Context& c = *m_context;
    c.surface = &c.back;
    c.viewWidth = c.width;
    c.viewHeight = c.height;
    m_inFrame = true;
    // The per-frame counters decide in DrawObject whether the last frame's picture can be kept.
    m_frameDraws = 0;
    m_frameKept = false;
    if (m_supersample == 1) {
        // The background goes back when the first draw knows it is needed.
        c.active = c.back.Target(c.width, c.height);
        m_restorePending = true;
    } else {
        BeginTarget(c.width, c.height, &c.background, 0);
    }
    return 1;
}

int CD3DRenderer::EndFrame()
{
    if (!m_context)
        return 1;
    // A frame with no draw still gets its background back.
    if (m_restorePending)
        RestoreBack();
    ResolveTarget();
    // The record stands only when exactly one tree was drawn; after none or several, the back
    // buffer is not that one tree's picture.
    if (m_inFrame && m_frameDraws != 1)
        ForgetLastDraw();
    m_inFrame = false;
    Present();
    return 1;
}

void CD3DRenderer::Present()
{
    if (m_context && m_window) {
        m_window->PresentFrame(Frame());
        // Cleared after handing over, so the next Frame reports only later changes.
        m_context->changed = CRect {};
    }
}

// First compares the size, the bound texture and four state fields, then walks the tree in the
// same pre-order as RecordDraw. It checks three counts per object, then the vertex and triangle
// bytes. The final n check catches a recorded tree with more objects than this one.
bool CD3DRenderer::SameAsLastDraw(C3DObject& object) const
{
    const LastDraw& last = *m_last;
    if (!last.valid || last.width != m_width || last.height != m_height || last.texture != m_boundTexture
        || last.state.cull != m_state.cull || last.state.shade != m_state.shade
        || last.state.bilinear != m_state.bilinear || last.state.perspective != m_state.perspective)
        return false;
    size_t v = 0, t = 0, n = 0;
    bool same = true;
    auto walk = [&](auto& self, C3DObject& o) -> void {
        const size_t vc = o.ScreenVertices().GetSize(), tc = o.TriangleIndices().GetSize();
        if (!same || n + 3 > last.shape.size() || last.shape[n] != vc || last.shape[n + 1] != tc
            || last.shape[n + 2] != o.ChildCount()) {
            same = false;
            return;
        }
        n += 3;
        if (std::memcmp(o.ScreenVertices().GetData(), last.vertices.data() + v, vc * sizeof(Screen_Vertex)) != 0
            || std::memcmp(o.TriangleIndices().GetData(), last.triangles.data() + t, tc * sizeof(Triangle_Index)) != 0) {
            same = false;
            return;
        }
        v += vc;
        t += tc;
        for (size_t i = 0; i < o.ChildCount(); ++i)
            self(self, o.Child(i));
    };
    walk(walk, object);
    return same && n == last.shape.size();
}

void CD3DRenderer::RecordDraw(C3DObject& object)
{
    LastDraw& last = *m_last;
    last.vertices.clear();
    last.triangles.clear();
    last.shape.clear();
    // Flattens the tree pre-order and stores the vertices before MapAndDraw maps them in place,
    // which is what SameAsLastDraw compares.
    auto walk = [&](auto& self, C3DObject& o) -> void {
        last.vertices.insert(last.vertices.end(), o.ScreenVertices().begin(), o.ScreenVertices().end());
        last.triangles.insert(last.triangles.end(), o.TriangleIndices().begin(), o.TriangleIndices().end());
        last.shape.insert(last.shape.end(), { o.ScreenVertices().GetSize(), o.TriangleIndices().GetSize(), o.ChildCount() });
        for (size_t i = 0; i < o.ChildCount(); ++i)
            self(self, o.Child(i));
    };
    walk(walk, object);
    last.state = m_state;
    last.texture = m_boundTexture;
    last.width = m_width;
    last.height = m_height;
    last.valid = true;
}

int CD3DRenderer::DrawObject(C3DObject& object, int texture)
{
    // A root without triangles returns before any texture is bound or any child is drawn.
    if (object.TriangleIndices().GetSize() == 0)
        return 0;
    // An index out of range, or a texture whose upload failed, gives a null handle and an
    // untextured draw.
    if (texture != kNoTexture && m_texturing)
        m_boundTexture = GetTextureHandle(texture);
    else
        m_boundTexture = nullptr;
    // Outside a frame, supersampled, or on another surface, every draw rasterises, with no reuse
    // of the last picture.
    if (!m_context || !m_inFrame || m_supersample > 1 || m_context->surface != &m_context->back) {
        MapAndDraw(object, true);
        return 0;
    }
    // The top of a frame's object tree.
    ++m_frameDraws;
    // Only the frame's first tree, while the background is still not restored, can reuse the last
    // picture. Its vertices are still mapped, so they end in pixels as after a real draw.
    if (m_frameDraws == 1 && m_restorePending && SameAsLastDraw(object)) {
        // Drawn exactly so last frame, over the same background.
        m_restorePending = false;
        m_frameKept = true;
        MapAndDraw(object, false);
        return 0;
    }
    // Recorded before mapping, as SameAsLastDraw compares unmapped vertices.
    if (m_frameDraws == 1)
        RecordDraw(object);
    if (m_restorePending)
        RestoreBack();
    MapAndDraw(object, true);
    return 0;
}

// Maps the tree's projected vertices to pixels in place and rasterises it
// (or only maps it, for a frame that keeps its picture).
void CD3DRenderer::MapAndDraw(C3DObject& object, bool rasterize)
{
    // Mapping happens in place, so each call needs freshly projected vertices from the pipeline.
    // Example: width 400, height 300, aspect 4/3: x 0.25 maps to 200 + 100 = 300, y 0.25 to 150 +
    // 400 * 0.25 = 250; h times the aspect equals w.
    if (object.TriangleIndices().GetSize() == 0)
        return;
    // Projected units to pixels: both axes scale by the width, so the
    // picture keeps square proportions, centred; depth grows with distance.
    const float w = float(m_width), h = float(m_height);
    CAlignedArray<Screen_Vertex>& screen = object.ScreenVertices();
    for (Screen_Vertex& v : screen) {
        v.x = w * 0.5f + w * v.x;
        v.y = h * 0.5f + (h * m_aspect) * v.y;
        v.z = -v.z;
    }
    if (rasterize && m_context && m_rasterizer) {
        Context& c = *m_context;
        RasterState state = m_state;
        state.texture = m_boundTexture;
        const Screen_Vertex* vertices = screen.GetData();
        std::vector<Screen_Vertex> scaled;
        // The supersampled draw scales a copy, so the object's vertices stay in single-size
        // pixels.
        if (m_supersample > 1) {
            scaled.assign(screen.begin(), screen.end());
            for (Screen_Vertex& v : scaled)
                v.x *= float(m_supersample), v.y *= float(m_supersample);
            vertices = scaled.data();
        }
        m_rasterizer->DrawIndexed(c.active, state, vertices, screen.GetSize(), object.TriangleIndices().GetData(),
                                  object.TriangleIndices().GetSize());
        // Only single-size drawing on the back buffer tracks bounds; ResolveTarget marks the whole
        // view. A draw outside a frame changes the back buffer, so the recorded picture no longer
        // holds.
        if (c.surface == &c.back && m_supersample == 1) {
            c.stale.Unite(m_rasterizer->LastBounds());
            c.changed.Unite(m_rasterizer->LastBounds());
            if (!m_inFrame)
                ForgetLastDraw();
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        MapAndDraw(object.Child(i), rasterize);
}

int CD3DRenderer::AddTextureFile(const std::string& fileName)
{
    // The name is kept even when the file cannot be read, so the index stays valid and its handle
    // is null.
    m_textureNames.push_back(fileName);
    auto texture = std::make_unique<Texture>();
    // Bitmap files: a 14-byte file header, then the packed bitmap.
    std::vector<uint8_t> bytes;
    CKXDib bitmap;
    // The file must start with "BM" and hold more than the 14-byte header.
    if (ReadFile(fileName, bytes) && bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M'
        && bitmap.LoadFromResource(bytes.data() + 14, bytes.size() - 14))
        texture->Upload(bitmap);
    m_textures.push_back(std::move(texture));
    RecreateTextures();
    // Names and textures are appended together, so an index means the same entry in both.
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
    // A later texture could reuse a freed texture's address and falsely match the recorded
    // pointer, so the record is forgotten.
    ForgetLastDraw();
    m_boundTexture = nullptr;
    m_textures.clear();
    m_textureNames.clear();
}

int CD3DRenderer::AddTexture(CKXDib& bitmap)
{
    char name[32];
    // Named TEXTUREn, where n is the index the call returns.
    std::snprintf(name, sizeof name, "TEXTURE%d", int(m_textureNames.size()));
    m_textureNames.emplace_back(name);
    auto texture = std::make_unique<Texture>();
    if (!bitmap.IsEmpty()) {
        // A device takes textures up to its reported size (the view's
        // texture baked from the photos is 1024 wide); without one, the
        // stored texture's 256.
        const RasterDevice* device = m_display ? m_display->Find(m_accelerated) : nullptr;
        const int maxW = device ? device->maxTextureWidth : 0, maxH = device ? device->maxTextureHeight : 0;
        // Changes the caller's bitmap. Example: largest size 512 x 512 and bitmap 1024 x 256 give
        // 512 x 256. Without a size, any bitmap, even a smaller one, becomes 256 x 256.
        if (maxW == 0 || maxH == 0)
            bitmap.Resize(kLargestUnscaledTexture, kLargestUnscaledTexture);
        else if (bitmap.GetWidth() > maxW || bitmap.GetHeight() > maxH)
            bitmap.Resize(std::min(bitmap.GetWidth(), maxW), std::min(bitmap.GetHeight(), maxH));
        texture->Upload(bitmap);
    }
    m_textures.push_back(std::move(texture));
    RecreateTextures();
    return int(m_textureNames.size()) - 1;
}

// The textures stay as they are (they live in memory); the next draw binds
// its texture again.
void CD3DRenderer::RecreateTextures()
{
    ForgetLastDraw();
    m_boundTexture = nullptr;
}

void CD3DRenderer::SetFillMode(int mode)
{
    // Values other than 0, 1 and 2 leave the shade mode as it is.
    switch (mode) {
    case 0: m_state.shade = ShadeMode::Wireframe; break;
    case 1: m_state.shade = ShadeMode::Flat; break;
    case 2: m_state.shade = ShadeMode::Gouraud; break;
    default: break;
    }
}

void CD3DRenderer::SetTextureFilter(int filter)
{
    // 1 turns bilinear filtering on and 0 turns it off; other values are ignored.
    if (filter == 0 || filter == 1)
        m_state.bilinear = filter == 1;
}

void CD3DRenderer::SetBackground(const CKXDib* skin)
{
    if (!m_window || !skin || skin->IsEmpty() || !m_context)
        return;
    // Copies the part of skin under the window's rectangle in its parent into the background's
    // top-left corner.
    const CRect r = m_window->RectInParent();
    skin->CopyRect(m_context->background, 0, 0, r.Width(), r.Height(), r.left, r.top);
    BackgroundChanged();
}

void CD3DRenderer::SetBackgroundPicture(const CKXDib& picture, int sx, int sy)
{
    if (!m_context || picture.IsEmpty() || sx < 0 || sy < 0)
        return;
    // Copies from (sx, sy), at most the context's size, into the background's top-left corner.
    picture.CopyRect(m_context->background, 0, 0, std::min(picture.GetWidth() - sx, m_context->width),
                     std::min(picture.GetHeight() - sy, m_context->height), sx, sy);
    BackgroundChanged();
}

void CD3DRenderer::BackgroundChanged()
{
    // The whole buffer becomes stale so the next restore copies all of it. The recorded draw was
    // made over the old background, so it is forgotten.
    m_context->stale = Whole(m_context->width, m_context->height);
    ForgetLastDraw();
}

int CD3DRenderer::CaptureFrame(CKXDib* bitmap)
{
    if (!bitmap || !m_context)
        return 0;
    // An empty bitmap is first made 32-bit at the context's size; a given one receives the
    // top-left part, clipped.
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
    // The size and aspect are swapped for the bitmap's, so MapAndDraw fits the picture to it. All
    // three are restored at the end.
    m_width = uint32_t(w);
    m_height = uint32_t(h);
    m_aspect = float(w) / float(h);

    // A larger target when the back buffer is too small; else the top-left
    // part of the back buffer.
    if (w > c.width || h > c.height) {
        // larger is rebuilt only when its size differs. A failed allocation leaves it empty and
        // the result 0.
        if (c.larger.width != w || c.larger.height != h) {
            c.larger.Destroy();
            try {
                c.larger.Create(w, h);
            } catch (const std::bad_alloc&) {
                c.larger.Destroy();
            }
        }
        c.surface = &c.larger;
    } else {
        c.surface = &c.back;
    }
    const bool inFrame = m_inFrame;
    // Clearing m_inFrame sends DrawObject down its direct path, with no reuse or recording.
    // Drawing on the back buffer's corner marks it stale through BeginTarget.
    m_inFrame = false;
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
    m_inFrame = inFrame;
    c.surface = &c.back;
    c.viewWidth = c.width;
    c.viewHeight = c.height;
    // BeginTarget aimed active elsewhere, so it goes back to the whole back buffer.
    c.active = c.back.Target(c.width, c.height);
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
    // The caller may draw at any time with no signal when it ends, so the background counts as
    // changed now. ReleaseBackgroundDC does nothing.
    if (surface && m_context) {
        *surface = &m_context->background;
        // The caller draws on it.
        BackgroundChanged();
    }
    return 1;
}

int CD3DRenderer::ReleaseBackgroundDC(CKXDib*) { return 1; }
