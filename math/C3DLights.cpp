// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/C3DLights.h"

namespace {

// A preset coefficient is base + f * k; {ambient f, diffuse f}.
struct Coef {
    // Per colour channel, the factors of k added to the base for the ambient and diffuse values.
    float ambient, diffuse;
};

struct Preset {
    float x0, y0, x1, y1;   // lights 0 and 1 at (x0, y0, 500) and (x1, y1, 500)
    Coef coef[4][3];        // [light][red, green, blue]
};

// O leaves a channel at base; G26 adds 0.2k to ambient and 0.6k to diffuse.
constexpr Coef O { 0, 0 };
constexpr Coef G26 { 0.2f, 0.6f };

// Lights 2 and 3 sit behind the head at (500, 0, -500) and (-500, 0, -500).
constexpr Preset kPresets[10] = {
    { 500, 0, -500, 0, { { O, O, O }, { O, O, O }, { O, O, O }, { O, O, O } } },
    { 5, -500, -5, -500,
        { { { 0, 0.5f }, { 0, 0.15f }, { 0, 0.15f } }, { { 0, 0.5f }, { 0, 0.15f }, { 0, 0.15f } }, { O, O, O }, { O, O, O } } },
    { 50, -500, -50, -500,
        { { { 0, 0.15f }, { 0, 0.65f }, { 0, 0.15f } }, { { 0, 0.15f }, { 0, 0.65f }, { 0, 0.15f } }, { O, O, O }, { O, O, O } } },
    { 500, 500, -500, 500,
        { { { 0.3f, 0.6f }, { 0.3f, 0.6f }, { 0.3f, 0.6f } }, { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 0 } },
            { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 0 } }, { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 0 } } } },
    { 500, 0, -500, 0,
        { { { 0.15f, 0.7f }, { 0.15f, 0.7f }, { 0.15f, 0.3f } }, { { 0.15f, 0.7f }, { 0.15f, 0.3f }, { 0.15f, 0.3f } },
            { { 0.15f, 0 }, { 0.15f, 0 }, { 0.15f, 0 } }, { { 0.15f, 0 }, { 0.15f, 0 }, { 0.15f, 0 } } } },
    { 500, 0, -500, 0,
        { { O, O, { 0.25f, 0.65f } }, { { 0.15f, 0 }, { 0.15f, 0 }, { 0.25f, 0.65f } }, { O, O, O }, { O, O, O } } },
    { 500, 0, -500, 0, { { O, G26, O }, { O, G26, O }, { O, O, O }, { O, O, O } } },
    { 500, 0, -500, 0, { { G26, O, O }, { G26, O, O }, { O, O, O }, { O, O, O } } },
    { 500, 0, -500, 0, { { G26, G26, O }, { G26, G26, O }, { O, O, O }, { O, O, O } } },
    { 500, 0, -500, 0, { { O, G26, G26 }, { O, G26, G26 }, { O, O, O }, { O, O, O } } },
};

} // namespace

void C3DLights::RemoveAll() { m_lights.RemoveAll(); }

bool C3DLights::AddLight(float x, float y, float z)
{
    // A full list refuses the light and reports false instead of growing.
    if (m_lights.GetSize() >= kMaxLights)
        return false;
    // New lights are white: 1 in all three values of each channel, w = 1.
    Light light { { x, y, z, 1.0f }, { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
    m_lights.Add(light);
    return true;
}

static void SetChannel(float* channel, float ambient, float diffuse, float third)
{
    channel[0] = ambient;
    channel[1] = diffuse;
    channel[2] = third;
}

void C3DLights::SetRed(float ambient, float diffuse, float third, size_t index)
{
    // An index past the list is ignored without notice.
    if (index < m_lights.GetSize())
        SetChannel(m_lights[index].red, ambient, diffuse, third);
}

void C3DLights::SetGreen(float ambient, float diffuse, float third, size_t index)
{
    if (index < m_lights.GetSize())
        SetChannel(m_lights[index].green, ambient, diffuse, third);
}

void C3DLights::SetBlue(float ambient, float diffuse, float third, size_t index)
{
    if (index < m_lights.GetSize())
        SetChannel(m_lights[index].blue, ambient, diffuse, third);
}

void C3DLights::SetLightPreset(int preset, float strength)
{
    // An out-of-range preset returns before RemoveAll, so the current lights stay.
    if (preset < 0 || preset > 9)
        return;
    const Preset& p = kPresets[preset];
    // All in single precision: k and base are floats before they combine.
    const float k = strength * 0.01f;
    // Strength 50 gives k = 0.5 and base = 0.15, so a G26 channel ends with ambient 0.25 and
    // diffuse 0.45; strength 100 gives base 0 and the table values themselves.
    const float base = (1.0f - k) * 0.3f;
    // Lights added here take indices in order from 0, the rows of coef that SetRed, SetGreen and
    // SetBlue use below.
    RemoveAll();
    AddLight(p.x0, p.y0, 500);
    AddLight(p.x1, p.y1, 500);
    AddLight(500, 0, -500);
    AddLight(-500, 0, -500);
    for (size_t l = 0; l < 4; ++l) {
        const Coef* c = p.coef[l];
        // The third value of every channel is set to 0.
        SetRed(base + c[0].ambient * k, base + c[0].diffuse * k, 0, l);
        SetGreen(base + c[1].ambient * k, base + c[1].diffuse * k, 0, l);
        SetBlue(base + c[2].ambient * k, base + c[2].diffuse * k, 0, l);
    }
}

// Both directions delegate to the light list's own archive code.
void C3DLights::Store(CArchiveWriter& ar) const { m_lights.Store(ar); }

void C3DLights::Load(CArchiveReader& ar) { m_lights.Load(ar); }
