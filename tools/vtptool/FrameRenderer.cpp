// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/FrameRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "render/CD3DRenderer.h"
#include "render/CDisplayDevice.h"
#include "render/COffscreenWindow.h"
#include "render/C3DPipeline.h"

bool IsBlank(const CKXDib& frame)
{
    const uint8_t* bits = frame.GetBits();
    const int width = frame.GetWidth(), height = frame.GetHeight(), bytes = frame.GetBitsPerPixel() / 8;
    // A frame without bits, or with a zero size or pixel size, counts as blank.
    if (!bits || width <= 0 || height <= 0 || bytes <= 0)
        return true;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by GetStride(), so any bytes after a row's last pixel are never
        // compared.
        const uint8_t* row = bits + size_t(y) * size_t(frame.GetStride());
        // Every pixel is compared with the first one on at most its first three bytes; for a
        // 32-bit frame the fourth byte is ignored, so pixels differing only there still count as
        // one colour.
        for (int x = 0; x < width; ++x)
            if (std::memcmp(row + size_t(x) * size_t(bytes), bits, size_t(std::min(bytes, 3))))
                return false;
    }
    return true;
}

bool RenderFrame(const char* command, C3DObject& object, const C3DCamera& camera, const C3DLights& lights,
    CKXDib& texture, int width, int height, bool accelerated, const std::string& cullMode, CKXDib& frame)
{
    CDisplayDevice display;
    // The settings are made before CreateWithDisplay, which receives this display.
    display.Settings().hwAcceleration = accelerated ? 1 : 0;
    display.Settings().cullMode = cullMode;
    COffscreenWindow window(width, height);
    CD3DRenderer renderer;
    if (!renderer.CreateWithDisplay(&window, 1, &display)) {
        std::fprintf(stderr, "vtptool %s: the renderer could not start\n", command);
        return false;
    }
    // An empty texture draws with kNoTexture instead of being added to the renderer.
    const int textureIndex = texture.IsEmpty() ? C3DRenderer::kNoTexture : renderer.AddTexture(texture);
    // The pipeline runs on the object with the camera and lights before the object is drawn.
    C3DPipeline::Run(object, camera, lights);
    if (!frame.Create(width, height, 32) || !renderer.RenderToBitmap(&frame, &object, textureIndex, 0)) {
        std::fprintf(stderr, "vtptool %s: drawing failed\n", command);
        return false;
    }
    // A blank picture is only a warning; the frame is still answered as drawn.
    if (IsBlank(frame))
        std::fprintf(stderr, "vtptool %s: warning: the picture is empty: the head is outside the view\n", command);
    return true;
}
