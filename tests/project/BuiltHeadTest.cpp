// SPDX-License-Identifier: GPL-3.0-or-later
// A head built anew from the photos, taken by the project: the new mesh and
// texture replace the old, and the keyframes go with the new head.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "image/CKXDib.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CFaceProject.h"

namespace {

// A ring of points around the head's axis, n points on each of three
// heights: enough for a keyframe to be captured and carried.
std::unique_ptr<C3DObject> RingHead(int n, float radius)
{
    auto head = std::make_unique<C3DObject>();
    for (int level = -1; level <= 1; ++level)
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            head->AddVertex(radius * std::cos(a), 120.0f * float(level), radius * std::sin(a), 0, 0);
        }
    head->Center();
    return head;
}

} // namespace

TEST(BuiltHead, ReplacesMeshAndTextureAndCarriesTheKeyframes)
{
    struct Case {
        const char* name;
        int keyframeSlot; // 0: none
    };
    const Case cases[] = { { "first build, no keyframes", 0 }, { "a single keyframe", 1 }, { "slot 16 alone", 16 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFaceProject project;
        project.New(0);
        ASSERT_NE(project.ReplaceObject(RingHead(8, 90)), nullptr);
        if (c.keyframeSlot > 0) {
            C3DCamera camera;
            camera.SetPosition(0, 0, 2600);
            C3DLights lights;
            project.GetEffectArray().Capture(c.keyframeSlot, project.GetObject(), &camera, &lights);
        }
        project.GetEffectArray().SetModified(false);

        CKXDib texture(16, 16, 24);
        texture.FillValue(0x7f);
        std::unique_ptr<C3DObject> head = RingHead(12, 95);
        const C3DObject* built = head.get();
        std::unique_ptr<C3DObject> old = project.TakeBuiltHead(std::move(head), texture);

        ASSERT_NE(old, nullptr);
        EXPECT_EQ(project.GetObject(), built);
        EXPECT_EQ(project.GetTexture()->GetWidth(), 16) << "the built texture is the project's";
        const C3DEffectArray& strip = project.GetEffectArray();
        EXPECT_TRUE(strip.IsModified());
        EXPECT_EQ(strip.CountKeyframes(), c.keyframeSlot > 0 ? 1 : 0);
        if (c.keyframeSlot > 0) {
            ASSERT_TRUE(strip.IsFilled(c.keyframeSlot));
            EXPECT_EQ(strip.GetVertexSet(c.keyframeSlot)->GetSize(), built->ModelVertices().GetSize())
                << "the keyframe fits the new head";
        }
    }
}

TEST(BuiltHead, NoHeadChangesNothing)
{
    CFaceProject project;
    project.New(0);
    const C3DObject* before = project.GetObject();
    CKXDib texture(16, 16, 24);
    EXPECT_EQ(project.TakeBuiltHead(nullptr, texture), nullptr);
    EXPECT_EQ(project.GetObject(), before);
    EXPECT_EQ(texture.GetWidth(), 16);
}
