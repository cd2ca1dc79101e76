// SPDX-License-Identifier: GPL-3.0-or-later
// CD3DRenderer: the pixel mapping, devices and their settings, textures,
// background, off-screen rendering; and a real head drawn end to end.

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <memory>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/CRasterTexture.h"
#include "render/CRenderWindow.h"
#include "tools/glb/GlbMesh.h"
#include "render/C3DPipeline.h"

namespace {

class FakeWindow : public CRenderWindow {
public:
    FakeWindow(int w, int h, CRect inParent = {}) : w(w), h(h), rect(inParent) {}
    int ClientWidth() const override { return w; }
    int ClientHeight() const override { return h; }
    CRect RectInParent() const override { return rect; }
    void PresentFrame(const RasterFrame& frame) override
    {
        ++presented;
        changed = frame.changed;
        shown.Create(frame.width, frame.height, 32);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(shown.GetRow(frame.height - 1 - y), frame.topRow + frame.pitch * y, size_t(frame.width) * 4);
    }
    int w, h;
    CRect rect;
    int presented = 0;
    CKXDib shown;
    CRect changed;
};

uint32_t PixelAt(const CKXDib& image, int x, int y)
{
    uint32_t v;
    std::memcpy(&v, image.GetRow(image.GetHeight() - 1 - y) + x * 4, 4);
    return v;
}

// A flat object of one or two triangles given in projected units.
std::unique_ptr<C3DObject> Flat(std::initializer_list<std::array<float, 2>> corners, uint32_t rgb = 0xFFFFFF)
{
    auto o = std::make_unique<C3DObject>();
    // Distinct positions, so every corner becomes its own vertex.
    float n = 0;
    for (auto& p : corners)
        o->AddVertex(p[0], p[1], n++, 0, 0);
    auto& s = o->ScreenVertices();
    size_t i = 0;
    for (auto& p : corners) {
        s[i].x = p[0], s[i].y = p[1], s[i].z = -0.5f, s[i].rhw = 1;
        s[i].color[0] = uint8_t(rgb), s[i].color[1] = uint8_t(rgb >> 8), s[i].color[2] = uint8_t(rgb >> 16);
        ++i;
    }
    for (uint16_t t = 0; t + 2 < uint16_t(corners.size()); t += 3)
        o->TriangleIndices().Add(Triangle_Index { t, uint16_t(t + 1), uint16_t(t + 2) });
    return o;
}

struct Rig {
    CDisplayDevice display { 1ull << 30 };
    FakeWindow window;
    CD3DRenderer renderer;
    Rig(int w, int h, bool accelerated = true, CRect inParent = {})
        : window(w, h, inParent)
    {
        display.Settings().hwAcceleration = accelerated;
    }
    bool Start() { return renderer.CreateWithDisplay(&window, 1, &display) == 1; }
};

TEST(Renderer, MapsProjectedUnitsToPixels)
{
    Rig rig(453, 331);
    ASSERT_TRUE(rig.Start());
    auto o = Flat({ { 0, 0 }, { 0.5f, 0 }, { 0, 0.5f } });
    EXPECT_EQ(rig.renderer.DrawObject(*o, C3DRenderer::kNoTexture), 0);
    const auto& s = o->ScreenVertices();
    EXPECT_FLOAT_EQ(s[0].x, 226.5f);  // the centre
    EXPECT_FLOAT_EQ(s[0].y, 165.5f);
    EXPECT_FLOAT_EQ(s[1].x, 453.0f);  // x = 0.5: the right edge
    EXPECT_FLOAT_EQ(s[2].y, 165.5f + 226.5f);  // y = 0.5: W / 2 below the centre
    EXPECT_FLOAT_EQ(s[0].z, 0.5f);  // depth negated
}

TEST(Renderer, DevicesAndCullSettings)
{
    struct Case {
        bool accelerated;
        const char* setting;
        CullMode expected;
    } cases[] = {
        { true, "CW", CullMode::Clockwise },       { true, "NONE", CullMode::None },
        { true, "CCW", CullMode::CounterClockwise }, { true, "cw", CullMode::CounterClockwise },
        { false, "CW", CullMode::CounterClockwise }, { false, "NONE", CullMode::CounterClockwise },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.accelerated << " " << k.setting);
        Rig rig(32, 32, k.accelerated);
        rig.display.Settings().cullMode = k.setting;
        rig.display.Settings().enableAA = 1;
        ASSERT_TRUE(rig.Start());
        EXPECT_EQ(rig.renderer.DeviceIsAccelerated(), k.accelerated);
        EXPECT_EQ(rig.renderer.State().cull, k.expected);
        EXPECT_EQ(rig.renderer.State().perspective, k.accelerated);
        EXPECT_EQ(rig.renderer.Supersampling(), k.accelerated ? 2 : 1);
    }
    // Too little memory refuses the accelerated device whatever the setting.
    CDisplayDevice poor(1000);
    EXPECT_FALSE(poor.IsHardwareUsable());
    EXPECT_TRUE(CDisplayDevice::EnoughMemory(4 * 1440000 + 367002, 4));
    EXPECT_FALSE(CDisplayDevice::EnoughMemory(4 * 1440000 + 367000, 4));
    // A window without area cannot be rendered into.
    Rig empty(0, 10);
    EXPECT_FALSE(empty.Start());
}

TEST(Renderer, FrameShowsBackgroundAndObject)
{
    // The window sits at (10, 20) in a 64 x 64 skin whose pixels differ.
    Rig rig(16, 8, true, CRect { 10, 20, 26, 28 });
    ASSERT_TRUE(rig.Start());
    CKXDib skin(64, 64, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
            std::memcpy(skin.GetRow(63 - y) + x * 4, &p, 4);
        }
    rig.renderer.SetBackground(&skin);
    // A triangle over the left half (projected x -0.5..0).
    auto o = Flat({ { -0.5f, -1 }, { 0, -1 }, { -0.5f, 1 } }, 0xFF0000);
    rig.renderer.BeginFrame();
    rig.renderer.DrawObject(*o, C3DRenderer::kNoTexture);
    rig.renderer.EndFrame();
    ASSERT_EQ(rig.window.presented, 1);
    EXPECT_EQ(PixelAt(rig.window.shown, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(rig.window.shown, 15, 7), 0xFF000000u | (25u << 8) | 27u);
    CKXDib captured;
    EXPECT_EQ(rig.renderer.CaptureFrame(&captured), 1);
    EXPECT_EQ(PixelAt(captured, 15, 7), PixelAt(rig.window.shown, 15, 7));
}

// Frames restore only what earlier frames drew, keep a picture that did not
// change, and still show exactly background plus object after every kind of
// change in between.
TEST(Renderer, FramesRedrawOnlyWhatChanged)
{
    Rig rig(64, 48, false, CRect { 0, 0, 64, 48 });
    ASSERT_TRUE(rig.Start());
    CKXDib skin(64, 48, 32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 5);
            std::memcpy(skin.GetRow(47 - y) + x * 4, &p, 4);
        }
    rig.renderer.SetBackground(&skin);
    auto left = Flat({ { -0.45f, -0.3f }, { -0.1f, -0.3f }, { -0.45f, 0.3f } }, 0xFF0000);
    auto right = Flat({ { 0.1f, -0.3f }, { 0.45f, -0.3f }, { 0.1f, 0.3f } }, 0x00FF00);
    auto frame = [&](C3DObject& o) {
        rig.renderer.BeginFrame();
        rig.renderer.DrawObject(o, C3DRenderer::kNoTexture);
        rig.renderer.EndFrame();
    };
    // The picture a full redraw gives: the skin, the object over it.
    auto expect = [&](uint32_t objectColour, int objectLeft, int objectRight) {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = PixelAt(rig.window.shown, x, y);
                if (p == objectColour) {
                    ASSERT_GE(x, objectLeft);
                    ASSERT_LT(x, objectRight);
                } else {
                    ASSERT_EQ(p, PixelAt(skin, x, y)) << x << "," << y;
                }
            }
    };
    // Drawing maps the vertices in place: a frame gets them anew, as from
    // the pipeline.
    auto fresh = [](std::unique_ptr<C3DObject>& o, std::initializer_list<std::array<float, 2>> corners, uint32_t rgb) {
        o = Flat(corners, rgb);
    };
    frame(*left);
    EXPECT_FALSE(rig.renderer.LastFrameWasKept());
    expect(0xFFFF0000u, 3, 29);
    EXPECT_EQ(rig.window.changed, (CRect { 0, 0, 64, 48 }));  // the first frame: all of it

    // The same triangle again: the picture is kept and nothing changed.
    fresh(left, { { -0.45f, -0.3f }, { -0.1f, -0.3f }, { -0.45f, 0.3f } }, 0xFF0000);
    frame(*left);
    EXPECT_TRUE(rig.renderer.LastFrameWasKept());
    EXPECT_TRUE(rig.window.changed.IsEmpty());
    expect(0xFFFF0000u, 3, 29);

    // Elsewhere: the old place shows the skin again; the change covers both.
    frame(*right);
    EXPECT_FALSE(rig.renderer.LastFrameWasKept());
    expect(0xFF00FF00u, 35, 61);
    EXPECT_LE(rig.window.changed.left, 4);
    EXPECT_GE(rig.window.changed.right, 60);
    EXPECT_GT(rig.window.changed.top, 0);  // rows above the triangles stay

    // An off-screen picture on the back buffer between frames.
    CKXDib thumb(40, 30, 32);
    fresh(right, { { 0.1f, -0.3f }, { 0.45f, -0.3f }, { 0.1f, 0.3f } }, 0x00FF00);
    ASSERT_EQ(rig.renderer.RenderToBitmap(&thumb, left.get(), C3DRenderer::kNoTexture, 0xFF102030u), 1);
    frame(*right);
    EXPECT_FALSE(rig.renderer.LastFrameWasKept());
    expect(0xFF00FF00u, 35, 61);

    // A new background, a new texture state, a frame without objects.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = 0xFF000000u | uint32_t(y * 4) << 8 | uint32_t(x);
            std::memcpy(skin.GetRow(47 - y) + x * 4, &p, 4);
        }
    rig.renderer.SetBackground(&skin);
    fresh(right, { { 0.1f, -0.3f }, { 0.45f, -0.3f }, { 0.1f, 0.3f } }, 0x00FF00);
    frame(*right);
    EXPECT_FALSE(rig.renderer.LastFrameWasKept());
    expect(0xFF00FF00u, 35, 61);
    rig.renderer.BeginFrame();
    rig.renderer.EndFrame();
    expect(0, 0, 0);
}

TEST(Renderer, ResizeKeepsTexturesAndStates)
{
    Rig rig(32, 24);
    ASSERT_TRUE(rig.Start());
    CKXDib bitmap(8, 8, 32);
    const int index = rig.renderer.AddTexture(bitmap);
    rig.renderer.SetFillMode(1);
    rig.window.w = 64;
    rig.window.h = 48;
    EXPECT_EQ(rig.renderer.Resize(), 1);
    EXPECT_EQ(rig.renderer.RenderWidth(), 64u);
    EXPECT_NE(rig.renderer.GetTextureHandle(index), nullptr);
    EXPECT_EQ(rig.renderer.State().shade, ShadeMode::Flat);
    auto o = Flat({ { -0.5f, -1 }, { 0.5f, -1 }, { -0.5f, 1 } }, 0x0000FF);
    rig.renderer.BeginFrame();
    rig.renderer.DrawObject(*o, C3DRenderer::kNoTexture);
    rig.renderer.EndFrame();
    EXPECT_EQ(rig.window.shown.GetWidth(), 64);
    EXPECT_EQ(PixelAt(rig.window.shown, 20, 5), 0xFF0000FFu);
    rig.window.w = 0;
    EXPECT_EQ(rig.renderer.Resize(), 0);
    EXPECT_FALSE(rig.renderer.IsReady());
}

TEST(Renderer, RenderToBitmapLargerThanTheWindow)
{
    Rig rig(453, 331);
    ASSERT_TRUE(rig.Start());
    auto o = Flat({ { -0.5f, -1 }, { 0.5f, -1 }, { -0.5f, 1 }, { 0.5f, -1 }, { 0.5f, 1 }, { -0.5f, 1 } }, 0x00FF00);
    CKXDib big(1024, 768, 32);
    EXPECT_EQ(rig.renderer.RenderToBitmap(&big, o.get(), C3DRenderer::kNoTexture, 0xFF102030u), 1);
    EXPECT_EQ(rig.renderer.LargerTargetWidth(), 1024);
    EXPECT_EQ(PixelAt(big, 1023, 767), 0xFF00FF00u);  // the square fills the width
    EXPECT_EQ(PixelAt(big, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(rig.renderer.RenderWidth(), 453u);
    EXPECT_EQ(rig.renderer.RenderHeight(), 331u);
    EXPECT_FLOAT_EQ(rig.renderer.Aspect(), 453.0f / 331.0f);
    // A smaller bitmap gets the fill colour around the object.
    auto small = Flat({ { -0.1f, -0.1f }, { 0.1f, -0.1f }, { -0.1f, 0.1f } });
    CKXDib thumb(40, 30, 32);
    EXPECT_EQ(rig.renderer.RenderToBitmap(&thumb, small.get(), C3DRenderer::kNoTexture, 0xFF102030u), 1);
    EXPECT_EQ(PixelAt(thumb, 0, 0), 0xFF102030u);
    EXPECT_EQ(PixelAt(thumb, 17, 14), 0xFFFFFFFFu);
    EXPECT_EQ(rig.renderer.RenderToBitmap(nullptr, small.get(), C3DRenderer::kNoTexture, 0), 0);
    EXPECT_EQ(rig.renderer.RenderToBitmap(&thumb, nullptr, C3DRenderer::kNoTexture, 0), 0);
    // The next frame is drawn at the window's size into the back buffer.
    auto again = Flat({ { -0.5f, -1 }, { 0.5f, -1 }, { -0.5f, 1 } }, 0x0000FF);
    rig.renderer.BeginFrame();
    rig.renderer.DrawObject(*again, C3DRenderer::kNoTexture);
    rig.renderer.EndFrame();
    EXPECT_EQ(rig.window.shown.GetWidth(), 453);
    EXPECT_EQ(PixelAt(rig.window.shown, 2, 2), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(again->ScreenVertices()[1].x, 453.0f);
}

TEST(Renderer, ObjectWithoutTrianglesDrawsNothingNotEvenChildren)
{
    Rig rig(16, 16);
    ASSERT_TRUE(rig.Start());
    auto parent = std::make_unique<C3DObject>();
    parent->AddChild(Flat({ { -0.5f, -1 }, { 0.5f, -1 }, { -0.5f, 1 } }, 0xFF0000));
    rig.renderer.BeginFrame();
    EXPECT_EQ(rig.renderer.DrawObject(*parent, C3DRenderer::kNoTexture), 0);
    rig.renderer.EndFrame();
    EXPECT_EQ(PixelAt(rig.window.shown, 1, 1), 0u);
    EXPECT_FLOAT_EQ(parent->Child(0).ScreenVertices()[0].x, -0.5f);  // untouched
}

TEST(Renderer, TextureSizeRulesAndBinding)
{
    Rig rig(16, 16);
    ASSERT_TRUE(rig.Start());
    struct Case {
        int w, h, expectW, expectH;
    } cases[] = { { 1024, 1024, 1024, 1024 }, { 200, 300, 200, 300 }, { 128, 64, 128, 64 }, { 4096, 64, 2048, 64 } };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.w << "x" << k.h);
        rig.renderer.RemoveAllTextures();
        CKXDib bitmap(k.w, k.h, 32);
        EXPECT_EQ(rig.renderer.AddTexture(bitmap), 0);
        EXPECT_EQ(rig.renderer.TextureNames(), std::vector<std::string> { "TEXTURE0" });
        EXPECT_EQ(bitmap.GetWidth(), k.expectW);  // the caller's bitmap itself
        EXPECT_EQ(bitmap.GetHeight(), k.expectH);
        ASSERT_NE(rig.renderer.GetTextureHandle(0), nullptr);
        EXPECT_EQ(rig.renderer.GetTextureHandle(0)->Width(), k.expectW);
    }
    CKXDib second(8, 8, 32);
    EXPECT_EQ(rig.renderer.AddTexture(second), 1);
    EXPECT_EQ(rig.renderer.TextureNames()[1], "TEXTURE1");
    EXPECT_EQ(rig.renderer.AddTextureFile("/nonexistent.bmp"), 2);
    EXPECT_EQ(rig.renderer.GetTextureHandle(2), nullptr);
    EXPECT_EQ(rig.renderer.GetTextureHandle(7), nullptr);

    // Textured objects bind their texture unless texturing is off.
    auto o = Flat({ { -0.5f, -1 }, { 0.5f, -1 }, { -0.5f, 1 } });
    rig.renderer.DrawObject(*o, 1);
    EXPECT_EQ(rig.renderer.BoundTexture(), rig.renderer.GetTextureHandle(1));
    rig.renderer.SetTexturing(false);
    rig.renderer.DrawObject(*o, 1);
    EXPECT_EQ(rig.renderer.BoundTexture(), nullptr);
    rig.renderer.SetTexturing(true);
    rig.renderer.DrawObject(*o, C3DRenderer::kNoTexture);
    EXPECT_EQ(rig.renderer.BoundTexture(), nullptr);
    rig.renderer.DrawObject(*o, 1);
    rig.renderer.RestoreSurfaces();  // the textures stay
    EXPECT_NE(rig.renderer.GetTextureHandle(1), nullptr);
    rig.renderer.RemoveAllTextures();
    EXPECT_TRUE(rig.renderer.TextureNames().empty());
    EXPECT_EQ(rig.renderer.BoundTexture(), nullptr);

    rig.renderer.SetFillMode(1);
    EXPECT_EQ(rig.renderer.State().shade, ShadeMode::Flat);
    rig.renderer.SetFillMode(7);
    EXPECT_EQ(rig.renderer.State().shade, ShadeMode::Flat);
    rig.renderer.SetTextureFilter(0);
    EXPECT_FALSE(rig.renderer.State().bilinear);
    rig.renderer.SetTextureFilter(3);
    EXPECT_FALSE(rig.renderer.State().bilinear);
}

// The head scan (credit in tests/data/SOURCES.md) drawn through the whole
// pipeline by both devices; the pictures go to the scratch folder to look at.
TEST(Renderer, RealHeadOnBothDevices)
{
    GlbMesh::Mesh mesh;
    ASSERT_EQ(GlbMesh::Read(VT_TEST_DATA_DIR "/head/LeePerrySmith.glb", mesh), "");
    QImage jpeg(VT_TEST_DATA_DIR "/head/Map-COL.jpg");
    ASSERT_FALSE(jpeg.isNull());
    jpeg = jpeg.convertToFormat(QImage::Format_ARGB32);
    CKXDib pictures[2];
    for (bool accelerated : { false, true }) {
        SCOPED_TRACE(accelerated);
        C3DObject head;
        GlbMesh::Fill(mesh, head);
        Rig rig(453, 331, accelerated);
        ASSERT_TRUE(rig.Start());
        CKXDib texture(jpeg.width(), jpeg.height(), 32);
        for (int y = 0; y < jpeg.height(); ++y)
            std::memcpy(texture.GetRow(jpeg.height() - 1 - y), jpeg.constScanLine(y), size_t(jpeg.width()) * 4);
        const int textureIndex = rig.renderer.AddTexture(texture);
        C3DCamera camera;
        camera.SetRotationY(25);
        C3DLights lights;
        lights.SetLightPreset(3, 60);
        C3DPipeline::Run(head, camera, lights);
        CKXDib& frame = pictures[accelerated];
        frame.Create(453, 331, 32);
        ASSERT_EQ(rig.renderer.RenderToBitmap(&frame, &head, textureIndex, 0xFF000000u), 1);
        const char* name = accelerated ? VT_TEST_SCRATCH_DIR "/head_accelerated.png" : VT_TEST_SCRATCH_DIR "/head_software.png";
        EXPECT_TRUE(CDibPainter::ToQImage(frame, false).save(name));
        // The head is in the middle, skin-coloured (red over blue), and
        // the corners show the fill colour.
        const uint32_t centre = PixelAt(frame, 226, 120);
        EXPECT_GT((centre >> 16) & 0xFF, (centre & 0xFF) + 20);
        EXPECT_EQ(PixelAt(frame, 0, 0), 0xFF000000u);
        EXPECT_EQ(PixelAt(frame, 452, 330), 0xFF000000u);
        int covered = 0;
        for (int y = 0; y < 331; ++y)
            for (int x = 0; x < 453; ++x)
                covered += PixelAt(frame, x, y) != 0xFF000000u;
        EXPECT_GT(covered, 453 * 331 / 8);
        EXPECT_LT(covered, 453 * 331 / 2);
    }
    // Both devices draw the same silhouette.
    int differ = 0;
    for (int y = 0; y < 331; ++y)
        for (int x = 0; x < 453; ++x)
            differ += (PixelAt(pictures[0], x, y) == 0xFF000000u) != (PixelAt(pictures[1], x, y) == 0xFF000000u);
    EXPECT_LT(differ, 453 * 331 / 200);
}

} // namespace

// Each light preset at full strength seen on the head scan in a white
// texture, from the front, its material reflecting a third of the light
// (so that no sum of lights saturates a channel): the side its lights
// stand on is the lit one, in the preset's colours. World +x is the
// picture's right, -y its bottom.
TEST(Renderer, EachLightPresetLightsItsOwnSide)
{
    GlbMesh::Mesh mesh;
    ASSERT_EQ(GlbMesh::Read(VT_TEST_DATA_DIR "/head/LeePerrySmith.glb", mesh), "");
    constexpr int kSize = 200;
    // Mean red, green and blue over the head's outer thirds left and right,
    // its upper and lower halves and the whole of it.
    struct Halves {
        std::array<double, 3> left {}, right {}, top {}, bottom {}, all {};
    };
    std::vector<uint8_t> covered;
    auto render = [&](const C3DLights& lights) {
        C3DObject head;
        GlbMesh::Fill(mesh, head);
        for (auto channel : { CMaterial::Red, CMaterial::Green, CMaterial::Blue })
            head.Material().Set(channel, 0.33f, 0.33f, 0);
        Rig rig(kSize, kSize);
        EXPECT_TRUE(rig.Start());
        CKXDib white(8, 8, 32);
        white.FillValue(0xFFFFFFFFu);
        const int texture = rig.renderer.AddTexture(white);
        C3DCamera camera;
        C3DPipeline::Run(head, camera, lights);
        CKXDib frame(kSize, kSize, 32);
        EXPECT_EQ(rig.renderer.RenderToBitmap(&frame, &head, texture, 0xFF000000u), 1);
        return frame;
    };
    // Where the head is: lit evenly by ambient light alone.
    {
        C3DLights flat;
        flat.AddLight(0, 0, 500);
        flat.SetRed(1, 0, 0, 0);
        flat.SetGreen(1, 0, 0, 0);
        flat.SetBlue(1, 0, 0, 0);
        const CKXDib frame = render(flat);
        covered.resize(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                covered[size_t(y * kSize + x)] = PixelAt(frame, x, y) != 0xFF000000u;
    }
    int left = kSize, right = 0, top = kSize, bottom = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (covered[size_t(y * kSize + x)]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, kSize / 3);
    const int leftThird = left + (right - left) / 3, rightThird = right - (right - left) / 3;
    const int midY = (top + bottom) / 2;
    auto measure = [&](const CKXDib& frame) {
        Halves h;
        int n[5] = {};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (!covered[size_t(y * kSize + x)])
                    continue;
                const uint32_t p = PixelAt(frame, x, y);
                std::array<double, 3> none {};
                std::array<double, 3>* side = x < leftThird ? &h.left : x > rightThird ? &h.right : &none;
                for (auto* half : { side, y < midY ? &h.top : &h.bottom, &h.all }) {
                    if (half == &none)
                        continue;
                    ++n[half == &h.left ? 0 : half == &h.right ? 1 : half == &h.top ? 2 : half == &h.bottom ? 3 : 4];
                    for (int c = 0; c < 3; ++c)
                        (*half)[size_t(c)] += (p >> (16 - 8 * c)) & 0xFF;
                }
            }
        std::array<double, 3>* halves[5] = { &h.left, &h.right, &h.top, &h.bottom, &h.all };
        for (int k = 0; k < 5; ++k)
            for (double& v : *halves[k])
                v /= std::max(n[k], 1);
        return h;
    };

    enum Side { kEven, kRight, kBottom };
    struct Case {
        int preset;
        Side side;          // where lights 0 and 1 throw more light
        const char* hue;    // the channels (r, g, b) that carry the light
    };
    const Case cases[] = {
        { 0, kEven, "" },     // at full strength no light at all
        { 1, kBottom, "r" },  // red from below
        { 2, kBottom, "g" },  // green from below
        { 3, kRight, "rgb" }, // white, the stronger light high on the right
        { 4, kRight, "rgb" }, // warm: yellow on the right, red on the left
        { 5, kEven, "b" },
        { 6, kEven, "g" },
        { 7, kEven, "r" },
        { 8, kEven, "rg" },
        { 9, kEven, "gb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "preset " << c.preset);
        C3DLights lights;
        lights.SetLightPreset(c.preset, 100.0f);
        const Halves h = measure(render(lights));
        const std::string hue = c.hue;
        for (int ch = 0; ch < 3; ++ch) {
            SCOPED_TRACE(::testing::Message() << "channel " << "rgb"[ch] << ": left " << h.left[size_t(ch)] << ", right "
                                              << h.right[size_t(ch)] << ", top " << h.top[size_t(ch)] << ", bottom "
                                              << h.bottom[size_t(ch)]);
            if (hue.empty()) {
                EXPECT_EQ(h.all[size_t(ch)], 0);
                continue;
            }
            // The preset's colours lead every other channel by far.
            if (hue.find("rgb"[ch]) != std::string::npos)
                for (int other = 0; other < 3; ++other)
                    if (hue.find("rgb"[other]) == std::string::npos)
                        EXPECT_GT(h.all[size_t(ch)], 1.5 * h.all[size_t(other)] + 2) << "over " << "rgb"[other];
            const double sideways = h.right[size_t(ch)] - h.left[size_t(ch)];
            const double upwards = h.top[size_t(ch)] - h.bottom[size_t(ch)];
            if (c.side == kEven) {
                EXPECT_LT(std::fabs(sideways), 6);
            }
            if (c.side == kBottom && hue.find("rgb"[ch]) != std::string::npos) {
                EXPECT_LT(upwards, -15);
                EXPECT_LT(std::fabs(sideways), 6);
            }
            if (c.side == kRight && c.preset == 3) {
                EXPECT_GT(h.right[size_t(ch)], 1.08 * h.left[size_t(ch)]);
            }
        }
        if (c.preset == 4) {
            // Light 0 (right) adds green as strongly as red, light 1 (left)
            // far less: the right is yellow, the left red.
            const double rightShare = h.right[1] / h.right[0], leftShare = h.left[1] / h.left[0];
            EXPECT_GT(rightShare, leftShare + 0.08) << rightShare << " against " << leftShare;
        }
    }
}
