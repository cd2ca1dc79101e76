// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CKeyframePictures.h"

#include <vector>

#include "image/CKXDib.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "render/qt/C3DWindow.h"

// A quarter of the 3D window each way.
static constexpr int kPictureWidth = C3DWindow::kWidth / 4;
static constexpr int kPictureHeight = C3DWindow::kHeight / 4;

void CKeyframePictures::DrawCurrent(C3DWindow& view, C3DEffectArray& strip, int slot)
{
    // A slot without a thumbnail gets no picture.
    CKXDib* picture = strip.GetThumbnail(slot);
    if (!picture)
        return;
    // Only an empty or wrongly sized picture is recreated, at 32 bits per pixel, before the view
    // renders into it.
    if (picture->IsEmpty() || picture->GetWidth() != kPictureWidth || picture->GetHeight() != kPictureHeight)
        picture->Create(kPictureWidth, kPictureHeight, 32);
    view.RenderToBitmap(picture, 0);
}

void CKeyframePictures::RedrawAll(C3DWindow& view, C3DEffectArray& strip)
{
    C3DObject* object = view.Object();
    if (!object)
        return;
    // Camera, lights and vertex positions are saved here because ApplyKeyframe changes them for
    // each slot; they are put back after the loop.
    const C3DCamera camera = view.Camera();
    const C3DLights lights = view.Lights();
    std::vector<Vektor_3> positions;
    positions.reserve(object->ModelVertices().GetSize());
    for (const Original_Vertex& v : object->ModelVertices())
        positions.push_back(v.position);

    // Slots run from 1 to kSlots inclusive, and empty slots keep their pictures.
    for (int slot = 1; slot <= C3DEffectArray::kSlots; ++slot) {
        if (!strip.IsFilled(slot))
            continue;
        strip.ApplyKeyframe(slot, object, &view.Camera(), &view.Lights());
        DrawCurrent(view, strip, slot);
    }

    view.Camera() = camera;
    view.Lights() = lights;
    auto& model = object->ModelVertices();
    // Positions are restored only up to the shorter of the two lengths.
    for (size_t i = 0; i < model.GetSize() && i < positions.size(); ++i)
        model[i].position = positions[i];
}
