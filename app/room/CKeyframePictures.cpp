// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/room/CKeyframePictures.h"

#include <vector>

#include "image/CKXDib.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"

namespace {

// Keeps the view's camera, lights and head shape while keyframes are put on
// it to be drawn, and puts them back when it goes.
class PoseKeeper {
public:
    // The camera and lights are copied by value when the keeper is made. The vertex positions are
    // copied in model order, so they can be put back by index.
    PoseKeeper(C3DWindow& view, C3DObject& object)
        : m_view(view), m_object(object), m_camera(view.Camera()), m_lights(view.Lights())
    {
        m_positions.reserve(object.ModelVertices().GetSize());
        for (const Original_Vertex& v : object.ModelVertices())
            m_positions.push_back(v.position);
    }
    ~PoseKeeper()
    {
        m_view.Camera() = m_camera;
        m_view.Lights() = m_lights;
        auto& model = m_object.ModelVertices();
        // Only indices present both now and at capture are restored. If the vertex count changed
        // in between, only the shared leading part is put back.
        for (size_t i = 0; i < model.GetSize() && i < m_positions.size(); ++i)
            model[i].position = m_positions[i];
    }
    PoseKeeper(const PoseKeeper&) = delete;
    PoseKeeper& operator=(const PoseKeeper&) = delete;

private:
    C3DWindow& m_view;
    C3DObject& m_object;
    const C3DCamera m_camera;
    const C3DLights m_lights;
    std::vector<Vektor_3> m_positions;
};

} // namespace

void CKeyframePictures::DrawCurrent(C3DWindow& view, C3DEffectArray& strip, int slot)
{
    CKXDib* picture = strip.GetThumbnail(slot);
    if (!picture)
        return;
    // A picture that is empty or of another size is made anew at 32 bits per pixel before drawing,
    // so every slot ends at the strip's size.
    if (picture->IsEmpty() || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight)
        picture->Create(kWidth, kHeight, 32);
    view.RenderToBitmap(picture, 0);
}

void CKeyframePictures::RedrawAll(C3DWindow& view, C3DEffectArray& strip)
{
    C3DObject* object = view.Object();
    if (!object)
        return;
    // The keeper lives until the function returns, so the original pose comes back once, after all
    // slots are drawn.
    const PoseKeeper keeper(view, *object);
    // Slots are numbered from 1 to kSlots inclusive, and empty slots are skipped.
    for (int slot = 1; slot <= C3DEffectArray::kSlots; ++slot) {
        if (!strip.IsFilled(slot))
            continue;
        strip.ApplyKeyframe(slot, object, &view.Camera(), &view.Lights());
        DrawCurrent(view, strip, slot);
    }
}

bool CKeyframePictures::DrawPose(C3DWindow& view, const C3DEffectArray& strip, int slot, CKXDib& picture)
{
    C3DObject* object = view.Object();
    // An empty picture also gives false, because it is drawn at its own size and has none.
    if (!object || !strip.IsFilled(slot) || picture.IsEmpty())
        return false;
    const PoseKeeper keeper(view, *object);
    strip.ApplyKeyframe(slot, object, &view.Camera(), &view.Lights());
    return view.RenderToBitmap(&picture, 0) != 0;
}
