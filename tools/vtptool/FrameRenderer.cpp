#include "tools/vtptool/FrameRenderer.h"

#include <cstdio>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "render/C3DCamera.h"
#include "render/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/COffscreenWindow.h"

bool RenderFrame(const char* command, C3DObject& object, const C3DCamera& camera, const C3DLights& lights,
    CKXDib& texture, int width, int height, bool accelerated, const std::string& cullMode, CKXDib& frame)
{
    CDisplayDevice display;
    display.Settings().hwAcceleration = accelerated ? 1 : 0;
    display.Settings().cullMode = cullMode;
    COffscreenWindow window(width, height);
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
