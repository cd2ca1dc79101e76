#include "tools/vtptool/FrameRenderer.h"

#include <cstdio>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/COffscreenWindow.h"
#include "render/C3DPipeline.h"

bool RenderFrame(const char* command, C3DObject& object, const C3DCamera& camera, const C3DLights& lights,
    CKXDib& texture, int width, int height, bool accelerated, const std::string& cullMode, CKXDib& frame)
{
    CDisplayDevice display;
    display.Settings().hwAcceleration = accelerated ? 1 : 0;
    display.Settings().cullMode = cullMode;
    COffscreenWindow window(width, height);
    CD3DRenderer renderer;
    if (!renderer.CreateWithDisplay(&window, 1, &display)) {
        std::fprintf(stderr, "vtptool %s: the renderer could not start\n", command);
        return false;
    }
    const int textureIndex = texture.IsEmpty() ? C3DRenderer::kNoTexture : renderer.AddTexture(texture);
    C3DPipeline::Run(object, camera, lights);
    if (!frame.Create(width, height, 32) || !renderer.RenderToBitmap(&frame, &object, textureIndex, 0)) {
        std::fprintf(stderr, "vtptool %s: drawing failed\n", command);
        return false;
    }
    return true;
}
