// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scene's point lights (at most 16), filled from ten lighting presets.

#include <cstddef>

#include "base/CAlignedArray.h"
#include "math/Light.h"

class C3DLights {
public:
    static constexpr size_t kMaxLights = 16;

    size_t GetCount() const { return m_lights.GetSize(); }
    const Light* GetData() const { return m_lights.GetData(); }
    const Light& operator[](size_t i) const { return m_lights[i]; }
    const CAlignedArray<Light>& Lights() const { return m_lights; }
    // Whole light records, for keyframe playback that copies and blends them.
    CAlignedArray<Light>& EditLights() { return m_lights; }

    // Empties the set and frees its storage.
    void RemoveAll();
    // A white light (every coefficient 1) at (x, y, z); false when the set is full.
    bool AddLight(float x, float y, float z);
    // Ambient, diffuse, third coefficient of one channel; an index that
    // names no light is ignored.
    void SetRed(float ambient, float diffuse, float third, size_t index);
    void SetGreen(float ambient, float diffuse, float third, size_t index);
    void SetBlue(float ambient, float diffuse, float third, size_t index);

    // Presets 0..9 replace the set with four lights; strength is a
    // percentage. Other preset numbers change nothing.
    void SetLightPreset(int preset, float strength);

    // Count field and the records as they lie in memory; loading replaces
    // the whole set.
    void Store(CArchiveWriter& ar) const;
    void Load(CArchiveReader& ar);

private:
    CAlignedArray<Light> m_lights;
};
