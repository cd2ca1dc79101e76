// SPDX-License-Identifier: GPL-3.0-or-later
// The keyframe strip: which slots count as keyframes, capture and playback
// of vertices, camera and lights, clipping of sets that do not fit the mesh,
// and the strip record.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"

namespace {

// Vertex i gets x = i + offset, y = 2i and z = -i. For example, offset 100 with five vertices
// gives x values 100 to 104, which later checks read back to tell which set was applied.
void AddVertices(C3DObject& o, size_t n, float offset)
{
    for (size_t i = 0; i < n; ++i)
        o.AddVertex(float(i) + offset, 2.0f * float(i), -float(i), 0, 0);
}

// Moves every model vertex along x by dx. An apply that works then shows up as x returning to i.
void MoveVertices(C3DObject& o, float dx)
{
    for (Original_Vertex& v : o.ModelVertices())
        v.position.x += dx;
}

// A strip with one keyframe at each given slot, captured from a three-vertex
// mesh, a camera and preset lights.
struct Strip {
    C3DObject object;
    C3DCamera camera;
    C3DLights lights;
    C3DEffectArray strip;

    // Three vertices at x 0, 1 and 2, and light preset 3 with argument 100. The camera keeps its
    // defaults.
    Strip()
    {
        AddVertices(object, 3, 0);
        lights.SetLightPreset(3, 100);
    }
    // Each slot is captured from the current object, camera and lights. Change them between calls
    // to get keyframes that differ.
    void Fill(std::initializer_list<int> slots)
    {
        for (int s : slots)
            strip.Capture(s, &object, &camera, &lights);
    }
};

} // namespace

TEST(EffectArray, KeyframeNavigation)
{
    struct Case {
        std::vector<int> filled;
        int first, last, count;
        std::vector<std::pair<int, int>> next;      // slot, NextKeyframe
        std::vector<std::pair<int, int>> wrapping;  // slot, NextKeyframeWrapping
    };
    // With no keyframes, First and Last are 0, Next is -1 and wrapping from 16 gives 0. With slots
    // 2 and 9, Next from 9 is -1 but wrapping from 9 returns to 2, and a slot below the strip (-5)
    // still finds 2. With slots 1 and 16, wrapping from 16 gives 1.
    const Case cases[] = {
        { {}, 0, 0, 0, { { 0, -1 }, { 16, -1 } }, { { 16, 0 } } },
        { { 2, 9 }, 2, 9, 2, { { 0, 2 }, { 2, 9 }, { 9, -1 }, { 16, -1 }, { -5, 2 } }, { { 9, 2 }, { 2, 9 }, { 16, 2 } } },
        { { 1, 16 }, 1, 16, 2, { { 1, 16 }, { 16, -1 } }, { { 16, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.filled));
        Strip s;
        for (int slot : c.filled)
            s.Fill({ slot });
        EXPECT_EQ(s.strip.FirstKeyframe(), c.first);
        EXPECT_EQ(s.strip.LastKeyframe(), c.last);
        EXPECT_EQ(s.strip.CountKeyframes(), c.count);
        for (auto [slot, next] : c.next)
            EXPECT_EQ(s.strip.NextKeyframe(slot), next) << "slot " << slot;
        for (auto [slot, next] : c.wrapping)
            EXPECT_EQ(s.strip.NextKeyframeWrapping(slot), next) << "slot " << slot;
    }
}

TEST(EffectArray, SlotNumbersOutsideTheStripAreIgnored)
{
    Strip s;
    // Slots run from 1 to 16. Captures at 0, 17 and -1 are dropped and leave the strip unmodified.
    // Thumbnails exist only for 1 to 16, and ClearSlot(17) is a no-op.
    s.Fill({ 0, 17, -1 });
    EXPECT_EQ(s.strip.CountKeyframes(), 0);
    EXPECT_FALSE(s.strip.IsModified());
    EXPECT_EQ(s.strip.GetThumbnail(0), nullptr);
    EXPECT_EQ(s.strip.GetThumbnail(17), nullptr);
    EXPECT_NE(s.strip.GetThumbnail(16), nullptr);
    s.strip.ClearSlot(17);
    EXPECT_FALSE(s.strip.IsModified());
}

TEST(EffectArray, CaptureThenApplyRestoresVerticesCameraAndLights)
{
    Strip s;
    // Every camera field is set before the capture and changed after it, so the apply must restore
    // each one.
    s.camera.SetPosition(1, 2, 3000);
    s.camera.SetRotationX(10);
    s.camera.SetRotationY(20);
    s.camera.SetThirdRotation(30);
    s.Fill({ 4 });
    EXPECT_TRUE(s.strip.IsModified());
    // The whole view matrix is kept, so all 16 entries can be compared after the apply.
    const CMatrix_4x4 view = s.camera.View();

    MoveVertices(s.object, 5);
    s.camera.SetPosition(0, 0, 100);
    s.camera.SetRotationX(0);
    s.lights.SetLightPreset(0, 0);
    // Adding a light after the preset checks that the apply replaces the whole list, not just the
    // first entries.
    s.lights.AddLight(1, 1, 1);

    s.strip.ApplyKeyframe(4, &s.object, &s.camera, &s.lights);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.object.ModelVertices()[i].position.x, float(i));
    EXPECT_EQ(s.camera.Position().z, 3000);
    EXPECT_EQ(s.camera.RotationY(), 20);
    EXPECT_EQ(s.camera.ThirdRotation(), 30);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s.camera.View()[i], view[i]);
    C3DLights preset;
    preset.SetLightPreset(3, 100);
    ASSERT_EQ(s.lights.GetCount(), preset.GetCount());
    // A byte-for-byte comparison with a fresh preset 3/100 also covers the light fields that are
    // not checked by name.
    EXPECT_EQ(0, std::memcmp(s.lights.GetData(), preset.GetData(), preset.GetCount() * sizeof(Light)));
}

TEST(EffectArray, ApplyNeedsAllThreeSets)
{
    // Without lights the slot is filled but cannot be shown.
    Strip s;
    s.strip.Capture(1, &s.object, &s.camera, nullptr);
    EXPECT_EQ(s.strip.CountKeyframes(), 1);
    MoveVertices(s.object, 5);
    s.strip.ApplyKeyframe(1, &s.object, &s.camera, &s.lights);
    // Vertex 0 was at 0 and was moved to 5. It is still at 5, which shows the apply changed
    // nothing.
    EXPECT_EQ(s.object.ModelVertices()[0].position.x, 5);
}

TEST(EffectArray, InterpolateEndsOnTheSlotsExactly)
{
    Strip s;
    s.camera.SetPosition(0.1f, 0, 1000);
    s.Fill({ 2 });
    MoveVertices(s.object, 0.7f);
    s.camera.SetPosition(0.7f, 0, 2000);
    s.camera.SetRotationY(90);
    s.lights.SetLightPreset(5, 40);
    s.Fill({ 9 });
    const std::vector<Original_Vertex> at9(s.object.ModelVertices().begin(), s.object.ModelVertices().end());

    // The arguments are from-slot, to-slot, step, step count, targets, and a camera flag. Step 0
    // of 7 must give slot 2 exactly: vertex 1 is back at 1.0, the camera x at 0.1 and the rotation
    // at 0.
    s.strip.Interpolate(2, 9, 0, 7, &s.object, &s.camera, &s.lights, true);
    EXPECT_EQ(s.object.ModelVertices()[1].position.x, 1.0f);
    EXPECT_EQ(s.camera.Position().x, 0.1f);
    EXPECT_EQ(s.camera.RotationY(), 0);

    // Step 7 of 7 must equal slot 9 with exact comparisons, so the end point may carry no rounding
    // left over from the blend.
    s.strip.Interpolate(2, 9, 7, 7, &s.object, &s.camera, &s.lights, true);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.object.ModelVertices()[i].position.x, at9[i].position.x);
    EXPECT_EQ(s.camera.Position().x, 0.7f);
    EXPECT_EQ(s.camera.Position().z, 2000);
    EXPECT_EQ(s.camera.RotationY(), 90);

    // Step 1 of 2 is halfway between slots 2 and 9. Vertex 2 goes from 2 and 2.7 to 2.35. With the
    // flag false the camera keeps its z of 2000.
    s.strip.Interpolate(2, 9, 1, 2, &s.object, &s.camera, &s.lights, false);
    EXPECT_FLOAT_EQ(s.object.ModelVertices()[2].position.x, 2.35f);
    EXPECT_EQ(s.camera.Position().z, 2000) << "camera stays without the move flag";
}

TEST(EffectArray, SetsOfAnotherSizeAreClippedToTheSmaller)
{
    // Slot 1 from a three-vertex head, slot 2 from a five-vertex one, played
    // on a four-vertex head: nothing is read or written past any array.
    Strip s;
    // Slot 1 holds x values 0, 1 and 2. Slot 2 holds 100 to 104 from the bigger mesh.
    s.Fill({ 1 });
    C3DObject bigger;
    AddVertices(bigger, 5, 100);
    s.strip.Capture(2, &bigger, &s.camera, &s.lights);

    C3DObject head;
    AddVertices(head, 4, 50);
    // Applying the five-vertex set to a four-vertex head writes only four vertices: vertex 3 gets
    // 103 and the size stays 4.
    s.strip.ApplyKeyframe(2, &head, &s.camera, &s.lights);
    EXPECT_EQ(head.ModelVertices().GetSize(), 4u);
    EXPECT_EQ(head.ModelVertices()[3].position.x, 103);

    head.ModelVertices()[3].position.x = 7;
    // Step 1 of 1 gives slot 2's values, but only for the three vertices that both sets have, so
    // vertex 2 becomes 102.
    s.strip.Interpolate(1, 2, 1, 1, &head, &s.camera, &s.lights, false);
    EXPECT_EQ(head.ModelVertices()[2].position.x, 102);
    EXPECT_EQ(head.ModelVertices()[3].position.x, 7) << "beyond the shorter set the vertex stays";
}

TEST(EffectArray, RecordRoundTripAndClear)
{
    Strip s;
    s.Fill({ 2, 9 });
    // A 4×3 32-bit thumbnail filled with one pixel value makes the record's size and content
    // checkable.
    s.strip.GetThumbnail(9)->Create(4, 3, 32);
    s.strip.GetThumbnail(9)->FillValue(0x11223344);

    CArchiveWriter out;
    s.strip.Store(out);
    // Store also clears the modified flag.
    EXPECT_FALSE(s.strip.IsModified());
    // 48 empty-or-filled sets and 16 image records, 15 of them empty.
    const size_t expected = 14 * 2 + 2 * (2 + 3 * 12)   // vertex sets
        + 14 * 2 + 2 * (2 + 2 * 12)                      // camera sets
        + 14 * 2 + 2 * (2 + 4 * sizeof(Light))           // light sets
        + 15 * 8 + (8 + 108 + 4 + 4 * 3 * 4);            // thumbnails
    // Each empty set takes 2 bytes. A filled vertex set takes 2 plus 12 per vertex, a camera set 2
    // plus two 12-byte parts, and a light set 2 plus four Light records. An empty thumbnail takes
    // 8 bytes; the filled one takes 8 + 108 + 4 plus 4×3 pixels of 4 bytes.
    EXPECT_EQ(out.Bytes().size(), expected);

    CArchiveReader in(out.Bytes());
    C3DEffectArray copy;
    // Whatever was done to the copy beforehand, Load must leave it unmodified.
    copy.ClearSlot(3);
    copy.Load(in);
    // AtEnd shows that Load reads exactly the bytes Store wrote, no more and no fewer.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(copy.IsModified());
    EXPECT_EQ(copy.CountKeyframes(), 2);
    EXPECT_EQ(copy.NextKeyframe(2), 9);
    EXPECT_EQ(copy.GetThumbnail(9)->GetWidth(), 4);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(copy.GetThumbnail(9)->GetBits()), 0x11223344u);
    CArchiveWriter again;
    copy.Store(again);
    // Storing the loaded copy again must give identical bytes, so nothing is lost or reordered in
    // the round trip.
    EXPECT_EQ(again.Bytes(), out.Bytes());

    copy.ClearSlot(9);
    EXPECT_TRUE(copy.IsModified());
    EXPECT_FALSE(copy.GetThumbnail(9)->IsEmpty()) << "ClearSlot leaves the thumbnail to the caller";
    // ClearAll empties every slot and thumbnail and resets the flag. ClearSlot, by contrast, marks
    // the strip modified.
    copy.ClearAll();
    EXPECT_FALSE(copy.IsModified());
    EXPECT_EQ(copy.CountKeyframes(), 0);
    EXPECT_TRUE(copy.GetThumbnail(9)->IsEmpty());
}
