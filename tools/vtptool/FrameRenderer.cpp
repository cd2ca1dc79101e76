#include "tools/vtptool/FrameRenderer.h"

#include <cstdio>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "render/C3DCamera.h"
#include "render/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/CRenderWindow.h"

namespace {

// A window that exists only as a size: nothing is shown.
class OffscreenWindow : public CRenderWindow {
public:
    OffscreenWindow(int w, int h) : m_w(w), m_h(h) {}
    int ClientWidth() const override { return m_w; }
    int ClientHeight() const override { return m_h; }
    CRect RectInParent() const override { return CRect { 0, 0, m_w, m_h }; }
    void PresentFrame(const CKXDib&) override {}

private:
    int m_w, m_h;
};

} // namespace

bool RenderFrame(const char* command, C3DObject& object, const C3DCamera& camera, const C3DLights& lights,
    CKXDib& texture, int width, int height, bool accelerated, const std::string& cullMode, CKXDib& frame)
{
    CDisplayDevice display;
    display.Settings().hwAcceleration = accelerated ? 1 : 0;
    display.Settings().cullMode = cullMode;
    OffscreenWindow window(width, height);
    CD3DRenderer renderer;
    if (!renderer.CreateWithDisplay(&window, 1, &display)) {
        std::fprintf(stderr, "%s: the renderer could not start\n", command);
        return false;
    }
    if (!texture.IsEmpty())
        object.AttachTexture(renderer.AddTexture(texture));
    object.Render(camera, lights);
    if (!frame.Create(width, height, 32) || !renderer.RenderToBitmap(&frame, &object, 0)) {
        std::fprintf(stderr, "%s: drawing failed\n", command);
        return false;
    }
    return true;
}
