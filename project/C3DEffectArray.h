// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyframe strip: sixteen slots, each a snapshot of the head's model
// vertex positions, the camera (position, then rotation angles) and the
// lights, with a thumbnail picture. Playback walks from one filled slot to
// the next and interpolates linearly in between.
//
// Slots are numbered 1..16; numbers outside that range are ignored. A slot
// is filled when its vertex set is not empty. Vertex sets whose size differs
// from the object's vertex count are clipped to the smaller of the two.

#include <array>

#include "image/CKXDib.h"
#include "base/CAlignedArray.h"
#include "base/VertexRecords.h"
#include "math/Light.h"

class C3DCamera;
class C3DLights;
class C3DObject;
class CArchiveReader;
class CArchiveWriter;

class C3DEffectArray {
public:
    static constexpr int kSlots = 16;

    C3DEffectArray() = default;
    C3DEffectArray(const C3DEffectArray&) = delete;
    C3DEffectArray& operator=(const C3DEffectArray&) = delete;

    // Replaces the slot with the object's model positions, the camera's
    // position and rotation and a copy of the lights (none when lights is
    // null). Nothing happens without object or camera.
    void Capture(int slot, const C3DObject* object, const C3DCamera* camera, const C3DLights* lights);
    // Empties the three sets of the slot; the thumbnail is the caller's.
    void ClearSlot(int slot);
    // Empties every set and thumbnail and clears the modified flag.
    void ClearAll();
    // Exchanges every slot and the modified flag with the other strip.
    void Swap(C3DEffectArray& other);
    // Only when the slot's vertex, camera and light sets all hold data.
    void ApplyKeyframe(int slot, C3DObject* object, C3DCamera* camera, C3DLights* lights) const;
    // Moves object (and lights, and the camera when moveCamera is set) to
    // step / steps of the way from one slot to another.
    void Interpolate(int from, int to, int step, int steps, C3DObject* object, C3DCamera* camera,
                     C3DLights* lights, bool moveCamera) const;

    // Lowest / highest filled slot, 0 when none.
    int FirstKeyframe() const;
    int LastKeyframe() const;
    // Lowest filled slot above slot, -1 when none; the wrapping form goes
    // back to FirstKeyframe() instead.
    int NextKeyframe(int slot) const;
    int NextKeyframeWrapping(int slot) const;
    int CountKeyframes() const;
    bool IsFilled(int slot) const;

    // Null for numbers outside 1..16.
    CKXDib* GetThumbnail(int slot);
    const CKXDib* GetThumbnail(int slot) const;
    const CAlignedArray<Vektor_3>* GetVertexSet(int slot) const;
    // The slot's vertex set to rewrite (a pose carried to a new head).
    CAlignedArray<Vektor_3>* EditVertexSet(int slot);
    const CAlignedArray<Vektor_3>* GetCameraSet(int slot) const;
    const CAlignedArray<Light>* GetLightSet(int slot) const;

    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool modified) { m_modified = modified ? 1 : 0; }

    // Strip record: the 16 vertex sets, the 16 camera sets, the 16 light
    // sets, the 16 thumbnails. Both clear the modified flag.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

private:
    static bool Valid(int slot) { return slot >= 1 && slot <= kSlots; }

    std::array<CAlignedArray<Vektor_3>, kSlots> m_vertices;
    std::array<CAlignedArray<Vektor_3>, kSlots> m_cameras;
    std::array<CAlignedArray<Light>, kSlots> m_lights;
    std::array<CKXDib, kSlots> m_thumbnails;
    int m_modified = 0;
};
