// SPDX-License-Identifier: GPL-3.0-or-later
// The playback cursor: the one walk over the keyframe strip that the 3D
// window's clock and the video writer share.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "tests/project/StripTestUtil.h"
#include "project/CPlaybackCursor.h"

namespace {

using striptest::FillSlots;

// The camera distance of each of n frames, advancing after each.
std::vector<float> Frames(const C3DEffectArray& strip, C3DObject& object, CPlaybackCursor& cursor, int n)
{
    std::vector<float> z;
    C3DCamera camera;
    C3DLights lights;
    for (int i = 0; i < n; ++i) {
        cursor.Apply(strip, &object, &camera, &lights, true);
        z.push_back(camera.Position().z);
        cursor.Advance(strip);
    }
    return z;
}

} // namespace

// K filled slots at S steps give K x S frames per pass: every keyframe shows
// once, no frame is held twice, and the pass after it repeats it exactly,
// so a video of one pass loops without a seam.
TEST(PlaybackCursor, OnePassHasEachKeyframeOnceAndLoopsWithoutASeam)
{
    struct Case { const char* what; std::initializer_list<int> slots; int steps; std::vector<float> pass; };
    const Case cases[] = {
        { "two slots", { 2, 5 }, 4, { 2000, 2750, 3500, 4250, 5000, 4250, 3500, 2750 } },
        { "three slots", { 1, 3, 4 }, 2, { 1000, 2000, 3000, 3500, 4000, 2500 } },
        { "one step", { 2, 5 }, 1, { 2000, 5000 } },
        { "one slot", { 3 }, 3, { 3000, 3000, 3000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C3DObject object;
        const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 100, 0, 0, 1, 0 }, d[5] = { 0, 100, 0, 0, 1 };
        object.AddTriangle(a, b, d);
        C3DEffectArray strip;
        FillSlots(strip, object, c.slots);
        CPlaybackCursor cursor;
        cursor.Restart(strip, c.steps);
        ASSERT_TRUE(cursor.IsValid());
        ASSERT_EQ(c.pass.size(), size_t(strip.CountKeyframes() * c.steps));
        const std::vector<float> z = Frames(strip, object, cursor, int(c.pass.size()) * 2);
        for (size_t i = 0; i < z.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(z[i], c.pass[i % c.pass.size()], 0.01);
        }
        EXPECT_EQ(cursor.From(), *c.slots.begin()) << "two passes end where they began";
        EXPECT_EQ(cursor.Step(), 0);
    }
}

TEST(PlaybackCursor, RestartAndEmptyStrip)
{
    C3DObject object;
    const float a[5] = { 0, 0, 0, 0, 0 }, b[5] = { 100, 0, 0, 1, 0 }, d[5] = { 0, 100, 0, 0, 1 };
    object.AddTriangle(a, b, d);
    C3DEffectArray strip;
    CPlaybackCursor cursor;
    cursor.Restart(strip, 25);
    EXPECT_FALSE(cursor.IsValid());
    cursor.Advance(strip);  // nothing to walk
    EXPECT_EQ(cursor.Step(), 0);

    FillSlots(strip, object, { 6, 9 });
    cursor.Restart(strip, 0);  // below one counts as one
    EXPECT_EQ(cursor.Steps(), 1);
    EXPECT_EQ(cursor.From(), 6);
    EXPECT_EQ(cursor.To(), 9);
    cursor.Advance(strip);
    EXPECT_EQ(cursor.From(), 9);
    EXPECT_EQ(cursor.To(), 6);
    cursor.Restart(strip, 5);
    EXPECT_EQ(cursor.From(), 6);
    EXPECT_EQ(cursor.Step(), 0);
}
