// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/C3DEffectArray.h"

#include <algorithm>
#include <cstring>

#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"

namespace {

// A light is thirteen floats (position x, y, z, w, then three coefficients
// for each of red, green and blue); interpolation treats them alike.
constexpr size_t kLightFloats = sizeof(Light) / sizeof(float);
// Guards the float-by-float copies in Interpolate, which rely on Light being exactly kLightFloats
// floats with no padding.
static_assert(kLightFloats * sizeof(float) == sizeof(Light));

// Computed in double so that t = 1 lands exactly on the target value.
float Lerp(float from, float to, double t)
{
    return float(double(from) + t * (double(to) - double(from)));
}

// A camera set holds the position and then the rotation; a shorter one
// (only a damaged file has it) cannot place the camera.
bool CameraUsable(const CAlignedArray<Vektor_3>& set)
{
    return set.GetSize() >= 2;
}

void PlaceCamera(C3DCamera& camera, const Vektor_3& position, const Vektor_3& rotation)
{
    camera.SetPosition(position.x, position.y, position.z);
    camera.SetRotationX(rotation.x);
    camera.SetRotationY(rotation.y);
    // Takes the rotation vector in the order Capture stores it: x, y, then the third rotation in
    // z.
    camera.SetThirdRotation(rotation.z);
}

} // namespace

void C3DEffectArray::Capture(int slot, const C3DObject* object, const C3DCamera* camera, const C3DLights* lights)
{
    if (!Valid(slot) || !object || !camera)
        return;
    // Slot numbers are 1-based; slot 1 is index 0.
    const size_t i = size_t(slot - 1);
    // Without this, a recapture would append a second position and rotation after the old ones,
    // and every reader, which uses entries 0 and 1, would keep seeing the old camera.
    ClearSlot(slot);

    const auto& model = object->ModelVertices();
    CAlignedArray<Vektor_3>& vertices = m_vertices[i];
    // Only positions are kept, and the set takes the object's vertex count at capture time.
    vertices.SetSize(model.GetSize());
    for (size_t v = 0; v < model.GetSize(); ++v)
        vertices[v] = model[v].position;

    const Vektor_4& p = camera->Position();
    m_cameras[i].Add(Vektor_3 { p.x, p.y, p.z });
    m_cameras[i].Add(Vektor_3 { camera->RotationX(), camera->RotationY(), camera->ThirdRotation() });

    // Without lights the slot's light set stays empty from ClearSlot, so ApplyKeyframe skips this
    // slot and Interpolate leaves the lights alone.
    if (lights)
        m_lights[i] = lights->Lights();
    m_modified = 1;
}

void C3DEffectArray::ClearSlot(int slot)
{
    if (!Valid(slot))
        return;
    const size_t i = size_t(slot - 1);
    m_vertices[i].SetSize(0);
    m_cameras[i].RemoveAll();
    m_lights[i].RemoveAll();
    m_modified = 1;
}

void C3DEffectArray::ClearAll()
{
    for (size_t i = 0; i < kSlots; ++i) {
        m_vertices[i].RemoveAll();
        m_cameras[i].RemoveAll();
        m_lights[i].RemoveAll();
        m_thumbnails[i].Destroy();
    }
    // ClearAll counts as a fresh start, not as an edit, unlike ClearSlot, which marks the strip
    // modified.
    m_modified = 0;
}

void C3DEffectArray::ApplyKeyframe(int slot, C3DObject* object, C3DCamera* camera, C3DLights* lights) const
{
    if (!Valid(slot))
        return;
    const size_t i = size_t(slot - 1);
    const auto& vertices = m_vertices[i];
    const auto& cameraSet = m_cameras[i];
    const auto& lightSet = m_lights[i];
    // All three sets must hold data, so a slot captured without lights is never applied here.
    if (vertices.IsEmpty() || !CameraUsable(cameraSet) || lightSet.IsEmpty())
        return;

    if (object) {
        auto& model = object->ModelVertices();
        // Copies only as many positions as both sides hold; extra model vertices keep their
        // current positions.
        const size_t n = std::min(vertices.GetSize(), model.GetSize());
        for (size_t v = 0; v < n; ++v)
            model[v].position = vertices[v];
    }
    if (lights) {
        // A light set from a file may claim more lights than a scene holds.
        const size_t n = std::min(lightSet.GetSize(), C3DLights::kMaxLights);
        CAlignedArray<Light>& target = lights->EditLights();
        // The scene's light list is resized to the stored count, capped at kMaxLights, and then
        // overwritten byte for byte.
        target.SetSize(n);
        std::memcpy(target.GetData(), lightSet.GetData(), n * sizeof(Light));
    }
    if (camera)
        PlaceCamera(*camera, cameraSet[0], cameraSet[1]);
}

void C3DEffectArray::Interpolate(int from, int to, int step, int steps, C3DObject* object, C3DCamera* camera,
                                 C3DLights* lights, bool moveCamera) const
{
    // Object and camera are both required even when moveCamera is false.
    if (!Valid(from) || !Valid(to) || !object || !camera || steps < 1)
        return;
    // t runs from 0 at step 0 to 1 at step == steps; for example, step 3 of 12 gives 0.25. Steps
    // outside 0..steps are not clamped and extrapolate.
    const double t = double(step) / double(steps);
    const size_t a = size_t(from - 1), b = size_t(to - 1);

    const auto& va = m_vertices[a];
    const auto& vb = m_vertices[b];
    auto& model = object->ModelVertices();
    // The smallest of the two sets and the model sets the count, so sets of different sizes still
    // blend over their common vertices.
    const size_t n = std::min({ va.GetSize(), vb.GetSize(), model.GetSize() });
    for (size_t v = 0; v < n; ++v) {
        Vektor_3& p = model[v].position;
        p.x = Lerp(va[v].x, vb[v].x, t);
        p.y = Lerp(va[v].y, vb[v].y, t);
        p.z = Lerp(va[v].z, vb[v].z, t);
    }

    const auto& la = m_lights[a];
    const auto& lb = m_lights[b];
    // Lights blend only when both slots hold the same, non-zero number of lights; otherwise the
    // scene's lights stay as they are.
    if (lights && la.GetSize() == lb.GetSize() && !la.IsEmpty()) {
        CAlignedArray<Light>& target = lights->EditLights();
        // Only lights the scene already has are written; unlike ApplyKeyframe, this does not
        // resize the target.
        const size_t count = std::min(la.GetSize(), target.GetSize());
        for (size_t l = 0; l < count; ++l) {
            // Each light goes through plain float arrays, so all of its values, position and
            // coefficients alike, blend in one loop.
            float fa[kLightFloats], fb[kLightFloats], out[kLightFloats];
            std::memcpy(fa, &la[l], sizeof(Light));
            std::memcpy(fb, &lb[l], sizeof(Light));
            for (size_t k = 0; k < kLightFloats; ++k)
                out[k] = Lerp(fa[k], fb[k], t);
            std::memcpy(&target[l], out, sizeof(Light));
        }
    }

    const auto& ca = m_cameras[a];
    const auto& cb = m_cameras[b];
    // With moveCamera false, or with either camera set too short, the camera stays where it is.
    if (moveCamera && CameraUsable(ca) && CameraUsable(cb)) {
        const Vektor_3 position { Lerp(ca[0].x, cb[0].x, t), Lerp(ca[0].y, cb[0].y, t), Lerp(ca[0].z, cb[0].z, t) };
        const Vektor_3 rotation { Lerp(ca[1].x, cb[1].x, t), Lerp(ca[1].y, cb[1].y, t), Lerp(ca[1].z, cb[1].z, t) };
        PlaceCamera(*camera, position, rotation);
    }
}

bool C3DEffectArray::IsFilled(int slot) const
{
    return Valid(slot) && !m_vertices[size_t(slot - 1)].IsEmpty();
}

int C3DEffectArray::FirstKeyframe() const
{
    for (int slot = 1; slot <= kSlots; ++slot)
        if (IsFilled(slot))
            return slot;
    return 0;
}

int C3DEffectArray::LastKeyframe() const
{
    for (int slot = kSlots; slot >= 1; --slot)
        if (IsFilled(slot))
            return slot;
    return 0;
}

int C3DEffectArray::NextKeyframe(int slot) const
{
    // max(slot + 1, 1) lets 0 or a negative number mean "before the first slot": with slots 3 and
    // 7 filled, NextKeyframe(0) is 3, NextKeyframe(3) is 7 and NextKeyframe(7) is -1.
    for (int next = std::max(slot + 1, 1); next <= kSlots; ++next)
        if (IsFilled(next))
            return next;
    return -1;
}

int C3DEffectArray::NextKeyframeWrapping(int slot) const
{
    const int next = NextKeyframe(slot);
    // With slots 3 and 7 filled, 7 wraps to 3; with no slot filled the result is FirstKeyframe's
    // 0.
    return next > 0 ? next : FirstKeyframe();
}

int C3DEffectArray::CountKeyframes() const
{
    int count = 0;
    for (int slot = 1; slot <= kSlots; ++slot)
        count += IsFilled(slot) ? 1 : 0;
    return count;
}

CKXDib* C3DEffectArray::GetThumbnail(int slot)
{
    return Valid(slot) ? &m_thumbnails[size_t(slot - 1)] : nullptr;
}

const CKXDib* C3DEffectArray::GetThumbnail(int slot) const
{
    return Valid(slot) ? &m_thumbnails[size_t(slot - 1)] : nullptr;
}

CAlignedArray<Vektor_3>* C3DEffectArray::EditVertexSet(int slot)
{
    return Valid(slot) ? &m_vertices[size_t(slot - 1)] : nullptr;
}

const CAlignedArray<Vektor_3>* C3DEffectArray::GetVertexSet(int slot) const
{
    return Valid(slot) ? &m_vertices[size_t(slot - 1)] : nullptr;
}

const CAlignedArray<Vektor_3>* C3DEffectArray::GetCameraSet(int slot) const
{
    return Valid(slot) ? &m_cameras[size_t(slot - 1)] : nullptr;
}

const CAlignedArray<Light>* C3DEffectArray::GetLightSet(int slot) const
{
    return Valid(slot) ? &m_lights[size_t(slot - 1)] : nullptr;
}

void C3DEffectArray::Store(CArchiveWriter& ar)
{
    // Fixed order and count: all 16 sets of each kind follow one another, empty ones included, and
    // Load must read them in the same order.
    for (const auto& set : m_vertices)
        set.Store(ar);
    for (const auto& set : m_cameras)
        set.Store(ar);
    for (const auto& set : m_lights)
        set.Store(ar);
    for (CKXDib& thumbnail : m_thumbnails)
        thumbnail.Store(ar);
    // Writing counts as saving, so afterwards the strip no longer reports itself modified.
    m_modified = 0;
}

void C3DEffectArray::Load(CArchiveReader& ar)
{
    for (auto& set : m_vertices)
        set.Load(ar);
    for (auto& set : m_cameras)
        set.Load(ar);
    for (auto& set : m_lights)
        set.Load(ar);
    for (CKXDib& thumbnail : m_thumbnails)
        thumbnail.Load(ar);
    m_modified = 0;
}

void C3DEffectArray::Swap(C3DEffectArray& other)
{
    for (int i = 0; i < kSlots; ++i) {
        m_vertices[i].Swap(other.m_vertices[i]);
        m_cameras[i].Swap(other.m_cameras[i]);
        m_lights[i].Swap(other.m_lights[i]);
        std::swap(m_thumbnails[i], other.m_thumbnails[i]);
    }
    // The modified flags travel with the slots, so each strip keeps reporting whether its own
    // contents changed.
    std::swap(m_modified, other.m_modified);
}
