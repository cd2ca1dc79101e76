// SPDX-License-Identifier: GPL-3.0-or-later
// Camera, light set and material: defaults, zoom, presets, stored forms.

#include <gtest/gtest.h>

#include <cmath>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "math/CMaterial.h"

// Checks a default-built camera: field of view 45, near 1, far 100, and both position and home at
// z 2600. The view is then a pure translation and the projection is built from half the field of
// view.
TEST(Camera, DefaultsAndProjection)
{
    C3DCamera cam;
    EXPECT_EQ(cam.FieldOfView(), 45);
    EXPECT_EQ(cam.Near(), 1);
    EXPECT_EQ(cam.Far(), 100);
    EXPECT_EQ(cam.Position().z, 2600);
    EXPECT_EQ(cam.HomePosition().z, 2600);
    // A pure translation by (0, 0, -2600).
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 (i % 5 == 0) are the diagonal of the flat 4x4 and expect 1.
        // Index 11 is where the test expects the z translation of -2600.
        float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (i == 11)
            expected = -2600;
        EXPECT_NEAR(cam.View()[i], expected, 1e-6) << i;
    }
    // c and s are the cosine and sine of half the 45-degree field of view, in radians (times about
    // pi/180), so c ≈ 0.924 and s ≈ 0.383. q is far / (far - near) = 100 / 99, so s * q ≈ 0.387.
    const float c = std::cos(22.5f * 0.017453292f), s = std::sin(22.5f * 0.017453292f), q = 100.0f / 99.0f;
    const CMatrix_4x4& p = cam.Projection();
    EXPECT_FLOAT_EQ(p[0], c);
    // The y scale is expected to be the negative of the x scale.
    EXPECT_FLOAT_EQ(p[5], -c);
    EXPECT_FLOAT_EQ(p[10], s * q);
    EXPECT_FLOAT_EQ(p[11], s);
    // The near term is -(near * s * q); with near 1 this is just -(s * q).
    EXPECT_FLOAT_EQ(p[14], -(s * q));
    EXPECT_EQ(p[15], 1);
    EXPECT_EQ(p[1], 0);
}

TEST(Camera, ZoomKeepsTheDirection)
{
    C3DCamera cam;
    cam.SetPosition(0, 0, 1300);
    // Zoom keeps the direction from the origin and sets the distance. Going from 1300 to 2600
    // doubles the distance, and the home position is scaled by the same factor, from 2600 to 5200.
    cam.Zoom(2600);
    EXPECT_FLOAT_EQ(cam.Position().z, 2600);
    EXPECT_FLOAT_EQ(cam.HomePosition().z, 5200);  // home scales along
    EXPECT_NEAR(cam.View()[11], -2600, 1e-3);

    cam.SetPosition(30, 40, 0);
    cam.Zoom(-10);  // the sign of the distance does not matter
    // (30, 40, 0) is 50 from the origin; moved to distance 10 along the same line it becomes (30,
    // 40) * 10 / 50 = (6, 8).
    EXPECT_FLOAT_EQ(cam.Position().x, 6);
    EXPECT_FLOAT_EQ(cam.Position().y, 8);
    EXPECT_EQ(cam.Position().w, 1);

    // A zero distance leaves the position where it was rather than collapsing it onto the origin.
    cam.Zoom(0);
    EXPECT_FLOAT_EQ(cam.Position().x, 6);
    // At the origin there is no direction to keep: nothing moves (and no NaN).
    cam.SetPosition(0, 0, 0);
    cam.Zoom(100);
    EXPECT_EQ(cam.Position().z, 0);
    EXPECT_FALSE(std::isnan(cam.View()[11]));
}

TEST(Camera, StoredFormRebuildsTheProjection)
{
    C3DCamera cam;
    // A non-zero Y rotation that the stored form does not carry, so it comes back as 0 after Load.
    cam.SetRotationY(20);
    CArchiveWriter w;
    cam.Store(w);
    // The stored form is seven 4-byte values followed by two 16-float matrices: 28 + 128 = 156
    // bytes. The first value is the field of view, which the test overwrites.
    ASSERT_EQ(w.Bytes().size(), 7u * 4 + 2 * 64);
    std::vector<uint8_t> bytes = w.Bytes();
    // Field of view 90 and a projection matrix of garbage in the file.
    const float fov = 90;
    std::memcpy(bytes.data(), &fov, 4);
    // The second matrix starts at byte 28 + 64 = 92. Overwriting it shows that Load rebuilds the
    // projection from the loaded field of view instead of reading the stored one.
    for (size_t i = 7 * 4 + 64; i < bytes.size(); ++i)
        bytes[i] = 0x41;
    C3DCamera back;
    CArchiveReader r(bytes.data(), bytes.size());
    back.Load(r);
    EXPECT_EQ(back.FieldOfView(), 90);
    // Field of view 90 gives a half angle of 45 degrees, so p[0] is cos 45° ≈ 0.707.
    EXPECT_FLOAT_EQ(back.Projection()[0], std::cos(45.0f * 0.017453292f));
    EXPECT_FLOAT_EQ(back.View()[0], cam.View()[0]);  // kept as stored
    EXPECT_EQ(back.RotationY(), 0);                   // not stored

    // A reader one byte short of the stored form makes Load throw CArchiveException.
    CArchiveReader shortRead(bytes.data(), bytes.size() - 1);
    EXPECT_THROW(back.Load(shortRead), CArchiveException);
}

TEST(Lights, PresetsAtBothEndsOfTheStrength)
{
    // For lights 0 and 1 each preset sets ambient and diffuse per colour channel; lights 2 and 3
    // get one value for every channel and both terms.
    struct Case {
        int preset;
        float strength;
        // lights 0 and 1: red, green, blue (ambient, diffuse); lights 2 and 3 all equal
        float front[3][2];
        float back;
    };
    const Case cases[] = {
        { 0, 0, { { 0.3f, 0.3f }, { 0.3f, 0.3f }, { 0.3f, 0.3f } }, 0.3f },
        { 0, 100, { { 0, 0 }, { 0, 0 }, { 0, 0 } }, 0 },
        { 6, 0, { { 0.3f, 0.3f }, { 0.3f, 0.3f }, { 0.3f, 0.3f } }, 0.3f },
        { 6, 100, { { 0, 0 }, { 0.2f, 0.6f }, { 0, 0 } }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << " at " << c.strength);
        C3DLights lights;
        // A light added before the preset does not survive: the preset leaves exactly four lights.
        lights.AddLight(1, 2, 3);
        lights.SetLightPreset(c.preset, c.strength);
        ASSERT_EQ(lights.GetCount(), 4u);
        for (size_t l = 0; l < 4; ++l) {
            const Light& li = lights[l];
            const float* channels[3] = { li.red, li.green, li.blue };
            for (int ch = 0; ch < 3; ++ch) {
                float amb = l < 2 ? c.front[ch][0] : c.back;
                float dif = l < 2 ? c.front[ch][1] : c.back;
                EXPECT_EQ(channels[ch][0], amb) << "light " << l << " channel " << ch;
                EXPECT_EQ(channels[ch][1], dif) << "light " << l << " channel " << ch;
                // The third entry of each channel is 0 after any preset.
                EXPECT_EQ(channels[ch][2], 0);
            }
            EXPECT_EQ(li.position.w, 1);
        }
        EXPECT_EQ(lights[0].position.x, 500);
        EXPECT_EQ(lights[1].position.x, -500);
        EXPECT_EQ(lights[2].position.z, -500);
        EXPECT_EQ(lights[3].position.x, -500);
    }
    C3DLights lights;
    // At strength 50, k = 0.5 and base = 0.5 * 0.3 = 0.15. Preset 1 gives red diffuse a share of
    // 0.5, so the value is 0.15 + 0.5 * 0.5 = 0.4.
    lights.SetLightPreset(1, 50);
    EXPECT_EQ(lights[1].position.y, -500);
    EXPECT_EQ(lights[1].position.x, -5);
    EXPECT_FLOAT_EQ(lights[0].red[1], 0.15f + 0.25f);
    // An unknown preset number leaves the lights as they were, so red diffuse is still 0.4.
    lights.SetLightPreset(12, 100);  // not a preset: unchanged
    EXPECT_EQ(lights.GetCount(), 4u);
    EXPECT_FLOAT_EQ(lights[0].red[1], 0.4f);
}

TEST(Lights, EveryPresetsPositionsAndCoefficients)
{
    // Each preset's lights 0 and 1 in front of the head (z 500) where the
    // preset puts them, lights 2 and 3 behind it, and the share of the
    // strength each coefficient gets: a coefficient is
    // base + share * k with k = strength / 100 and base = (1 - k) * 0.3.
    struct Pair {
        float ambient, diffuse;
    };
    struct Case {
        int preset;
        float x0, y0, x1, y1;
        Pair shares[4][3];  // [light][red, green, blue]
    };
    // O gives a channel no share; G gives ambient 0.2 and diffuse 0.6 and is used for the coloured
    // presets 6 to 9.
    constexpr Pair O { 0, 0 }, G { 0.2f, 0.6f };
    const Case cases[] = {
        { 0, 500, 0, -500, 0, { { O, O, O }, { O, O, O }, { O, O, O }, { O, O, O } } },
        { 1, 5, -500, -5, -500,
          { { { 0, 0.5f }, { 0, 0.15f }, { 0, 0.15f } }, { { 0, 0.5f }, { 0, 0.15f }, { 0, 0.15f } }, { O, O, O }, { O, O, O } } },
        { 2, 50, -500, -50, -500,
          { { { 0, 0.15f }, { 0, 0.65f }, { 0, 0.15f } }, { { 0, 0.15f }, { 0, 0.65f }, { 0, 0.15f } }, { O, O, O }, { O, O, O } } },
        { 3, 500, 500, -500, 500,
          { { { 0.3f, 0.6f }, { 0.3f, 0.6f }, { 0.3f, 0.6f } },
            { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 0 } },
            { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 0 } },
            { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 0 } } } },
        { 4, 500, 0, -500, 0,
          { { { 0.15f, 0.7f }, { 0.15f, 0.7f }, { 0.15f, 0.3f } },
            { { 0.15f, 0.7f }, { 0.15f, 0.3f }, { 0.15f, 0.3f } },
            { { 0.15f, 0 }, { 0.15f, 0 }, { 0.15f, 0 } },
            { { 0.15f, 0 }, { 0.15f, 0 }, { 0.15f, 0 } } } },
        { 5, 500, 0, -500, 0,
          { { O, O, { 0.25f, 0.65f } }, { { 0.15f, 0 }, { 0.15f, 0 }, { 0.25f, 0.65f } }, { O, O, O }, { O, O, O } } },
        { 6, 500, 0, -500, 0, { { O, G, O }, { O, G, O }, { O, O, O }, { O, O, O } } },
        { 7, 500, 0, -500, 0, { { G, O, O }, { G, O, O }, { O, O, O }, { O, O, O } } },
        { 8, 500, 0, -500, 0, { { G, G, O }, { G, G, O }, { O, O, O }, { O, O, O } } },
        { 9, 500, 0, -500, 0, { { O, G, G }, { O, G, G }, { O, O, O }, { O, O, O } } },
    };
    for (const Case& c : cases) {
        // At strength 0 every coefficient is 0.3 whatever the share. At 35, k = 0.35 and base =
        // 0.195, so preset 1's red diffuse is 0.195 + 0.5 * 0.35 = 0.37.
        for (float strength : { 0.0f, 35.0f, 100.0f }) {
            SCOPED_TRACE(testing::Message() << "preset " << c.preset << " at " << strength);
            C3DLights lights;
            lights.SetLightPreset(c.preset, strength);
            ASSERT_EQ(lights.GetCount(), 4u);
            // Light 2 is always at (500, 0, -500) and light 3 at (-500, 0, -500) for every preset;
            // only lights 0 and 1 move.
            const float where[4][3] = { { c.x0, c.y0, 500 }, { c.x1, c.y1, 500 }, { 500, 0, -500 }, { -500, 0, -500 } };
            const float k = strength * 0.01f;
            const float base = (1.0f - k) * 0.3f;
            for (size_t l = 0; l < 4; ++l) {
                SCOPED_TRACE(testing::Message() << "light " << l);
                const Light& light = lights[l];
                EXPECT_EQ(light.position.x, where[l][0]);
                EXPECT_EQ(light.position.y, where[l][1]);
                EXPECT_EQ(light.position.z, where[l][2]);
                EXPECT_EQ(light.position.w, 1);
                const float* channels[3] = { light.red, light.green, light.blue };
                for (int ch = 0; ch < 3; ++ch) {
                    const Pair& share = c.shares[l][ch];
                    EXPECT_FLOAT_EQ(channels[ch][0], base + share.ambient * k) << "ambient of channel " << ch;
                    EXPECT_FLOAT_EQ(channels[ch][1], base + share.diffuse * k) << "diffuse of channel " << ch;
                    EXPECT_EQ(channels[ch][2], 0);
                }
            }
        }
    }
}

TEST(Lights, AddAndSetRespectTheLimits)
{
    C3DLights lights;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(lights.AddLight(float(i), 0, 0));
    // Sixteen lights is the limit: the seventeenth AddLight fails and the count stays 16.
    EXPECT_FALSE(lights.AddLight(99, 0, 0));
    EXPECT_EQ(lights.GetCount(), 16u);
    // A light made by AddLight has 1 as the third green entry, unlike the 0 a preset sets.
    EXPECT_EQ(lights[15].green[2], 1);

    C3DLights four;
    four.SetLightPreset(0, 0);
    // Index 5 does not exist in a four-light set, so SetRed changes nothing.
    four.SetRed(9, 9, 9, 5);  // no light 5
    for (size_t l = 0; l < 4; ++l)
        EXPECT_EQ(four[l].red[0], 0.3f);

    // Count field, then 52-byte records as they lie in memory.
    CArchiveWriter w;
    four.Store(w);
    ASSERT_EQ(w.Bytes().size(), 2u + 4 * 52);
    // The 2-byte count is written with its low byte first, so a count of 4 shows as 4 in byte 0.
    EXPECT_EQ(w.Bytes()[0], 4);
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    // Loading replaces the sixteen-light set with the four stored lights.
    lights.Load(r);
    EXPECT_EQ(lights.GetCount(), 4u);
    EXPECT_EQ(lights[3].position.x, -500);
}

TEST(Material, StoredOrderIsDiffuseThirdAmbient)
{
    CMaterial m;
    EXPECT_EQ(m.Ambient(CMaterial::Green), 1);
    // Going by what Ambient and Third return later, Set takes each channel's values as (diffuse,
    // ambient, third).
    m.Set(CMaterial::Red, 1, 2, 3);
    m.Set(CMaterial::Green, 4, 5, 6);
    m.Set(CMaterial::Blue, 7, 8, 9);
    CArchiveWriter w;
    m.Store(w);
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    // Each channel is written as diffuse, third, ambient, so red set to (1, 2, 3) is stored as 1,
    // 3, 2.
    const float expected[9] = { 1, 3, 2, 4, 6, 5, 7, 9, 8 };
    for (float e : expected)
        EXPECT_EQ(r.ReadFloat(), e);

    CMaterial back;
    CArchiveReader again(w.Bytes().data(), w.Bytes().size());
    back.Load(again);
    EXPECT_EQ(back.Ambient(CMaterial::Blue), 8);
    EXPECT_EQ(back.Third(CMaterial::Green), 6);
    CArchiveWriter w2;
    back.Store(w2);
    // Load followed by Store reproduces the same bytes.
    EXPECT_EQ(w2.Bytes(), w.Bytes());
}
