// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a pose back from vertices and lights: the effect amounts behind a
// shape, the light preset behind a light set, and poses carried from one
// head to another as a rebuild does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "model/C3DObject.h"
#include "project/C3DEffectArray.h"
#include "project/CPoseReader.h"

namespace {

// A head-sized ellipsoid of points (no triangles: effects only look at the
// points and their box), centred as a built head is.
void MakeHead(C3DObject& object, int rings, int segments, float rx, float ry, float rz)
{
    const double pi = std::acos(-1.0);
    for (int r = 0; r <= rings; ++r) {
        const double lat = -pi / 2 + pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double lon = 2 * pi * s / segments;
            object.AddVertex(float(rx * std::cos(lat) * std::cos(lon)) + 7.0f, float(ry * std::sin(lat)) - 3.0f,
                             float(rz * std::cos(lat) * std::sin(lon)), 0, 0);
        }
    }
    object.Center();
}

// The room's way of applying effects: choose one, move its amount, choose
// the next; the amounts stack.
void Apply(C3DObject& object, const std::vector<std::pair<int, int>>& effects)
{
    for (auto [effect, amount] : effects) {
        object.ComputeEffect(effect);
        object.SetEffectAmountValue(0);
        object.ApplyEffectAmount(amount);
    }
}

CAlignedArray<Vektor_3> ModelPositions(const C3DObject& object)
{
    CAlignedArray<Vektor_3> out;
    out.SetSize(object.ModelVertices().GetSize());
    for (size_t i = 0; i < out.GetSize(); ++i)
        out[i] = object.ModelVertices()[i].position;
    return out;
}

double MaxDistance(const CAlignedArray<Vektor_3>& a, const CAlignedArray<Vektor_3>& b)
{
    double worst = 0;
    for (size_t i = 0; i < a.GetSize() && i < b.GetSize(); ++i)
        worst = std::max({ worst, double(std::fabs(a[i].x - b[i].x)), double(std::fabs(a[i].y - b[i].y)),
                           double(std::fabs(a[i].z - b[i].z)) });
    return worst;
}

} // namespace

TEST(PoseReader, ShapePositionsRebuildTheStackedEffects)
{
    // Whatever amounts the fit finds, they must give back the same head:
    // that is what a recalled keyframe shows and what a rebuild carries.
    const std::vector<std::vector<std::pair<int, int>>> cases = {
        {},
        { { 0, 100 } },
        { { 4, 50 } },
        { { 9, 30 }, { 13, 70 } },
        { { 1, 100 }, { 2, 25 }, { 19, 60 } },
    };
    for (const auto& effects : cases) {
        SCOPED_TRACE(::testing::Message() << effects.size() << " effects, first "
                                          << (effects.empty() ? -1 : effects[0].first));
        C3DObject head;
        MakeHead(head, 14, 20, 80, 110, 95);
        Apply(head, effects);
        CPose pose;
        ASSERT_TRUE(CPoseReader::ReadShape(head, pose));
        EXPECT_TRUE(pose.ShapeExplained()) << pose.residual;
        CAlignedArray<Vektor_3> rebuilt;
        CPoseReader::ShapePositions(head, pose, rebuilt);
        EXPECT_LT(MaxDistance(rebuilt, ModelPositions(head)), 0.01);
    }
}

TEST(PoseReader, ReadsTheAmountOfEachEffect)
{
    // One effect at a time, every effect: the slider must show what was set.
    for (int effect = 0; effect < CPose::kEffects; ++effect) {
        for (int amount : { 1, 37, 100 }) {
            SCOPED_TRACE(::testing::Message() << "effect " << effect << " at " << amount);
            C3DObject head;
            MakeHead(head, 14, 20, 80, 110, 95);
            Apply(head, { { effect, amount } });
            CPose pose;
            ASSERT_TRUE(CPoseReader::ReadShape(head, pose));
            CAlignedArray<Vektor_3> deltas;
            head.EffectDeltas(effect, deltas);
            bool moves = false;
            for (const Vektor_3& d : deltas)
                moves = moves || d.x != 0 || d.y != 0 || d.z != 0;
            if (!moves)
                continue;  // an effect that leaves this shape alone has no amount to read
            EXPECT_EQ(pose.Amount(effect), amount);
            for (int other = 0; other < CPose::kEffects; ++other)
                if (other != effect)
                    EXPECT_EQ(pose.Amount(other), 0) << "effect " << other;
        }
    }
}

TEST(PoseReader, PositionsOfAnotherShapeAreNotExplained)
{
    C3DObject head;
    MakeHead(head, 14, 20, 80, 110, 95);
    CAlignedArray<Vektor_3> other = ModelPositions(head);
    for (size_t i = 0; i < other.GetSize(); i += 7)
        other[i].z += 25.0f * float(i % 3) - 20.0f;  // dents no effect makes
    CPose pose;
    ASSERT_TRUE(CPoseReader::ReadShape(head, other, pose));
    EXPECT_FALSE(pose.ShapeExplained());

    CAlignedArray<Vektor_3> none;
    EXPECT_FALSE(CPoseReader::ReadShape(head, none, pose));
}

TEST(PoseReader, ReadsLightPresetAndStrength)
{
    for (int preset = 0; preset <= 9; ++preset) {
        for (int strength : { 0, 1, 50, 99, 100 }) {
            SCOPED_TRACE(::testing::Message() << "preset " << preset << " at " << strength);
            C3DLights lights;
            lights.SetLightPreset(preset, float(strength));
            CPose pose;
            ASSERT_TRUE(CPoseReader::ReadLights(lights.Lights(), pose));
            EXPECT_EQ(pose.lightStrength, strength);
            // At strength 0 several presets give the very same lights; any
            // of them is right, as long as it gives these.
            if (strength > 0)
                EXPECT_EQ(pose.lightPreset, preset);
            C3DLights read;
            read.SetLightPreset(pose.lightPreset, float(pose.lightStrength));
            ASSERT_EQ(read.GetCount(), lights.GetCount());
            EXPECT_EQ(std::memcmp(read.GetData(), lights.GetData(), lights.GetCount() * sizeof(Light)), 0);
        }
    }
    C3DLights odd;
    odd.AddLight(1, 2, 3);
    CPose pose;
    EXPECT_FALSE(CPoseReader::ReadLights(odd.Lights(), pose));
    EXPECT_EQ(pose.lightPreset, -1);
}

TEST(PoseReader, CarriesTheStripToANewHead)
{
    // The old head and the head built anew: other vertex count, other size.
    C3DObject oldHead, newHead;
    MakeHead(oldHead, 12, 16, 80, 110, 95);
    MakeHead(newHead, 18, 24, 86, 104, 99);
    const std::vector<std::pair<int, int>> poses[] = { { { 4, 80 } }, { { 9, 30 }, { 13, 70 } }, {} };
    const int slots[] = { 1, 2, 5 };

    C3DEffectArray strip;
    C3DCamera camera;
    C3DLights lights;
    for (int i = 0; i < 3; ++i) {
        oldHead.ResetMorph();
        Apply(oldHead, poses[i]);
        camera.SetPosition(0, 0, 1000.0f * float(i + 1));
        lights.SetLightPreset(i, 40.0f);
        strip.Capture(slots[i], &oldHead, &camera, &lights);
    }
    // A fourth slot holds another head's vertices (dents no effect makes):
    // it cannot be carried.
    oldHead.ResetMorph();
    strip.Capture(9, &oldHead, &camera, &lights);
    CAlignedArray<Vektor_3>& other = *strip.EditVertexSet(9);
    for (size_t i = 0; i < other.GetSize(); i += 7)
        other[i].z += 25.0f * float(i % 3) - 20.0f;
    oldHead.ResetMorph();

    EXPECT_EQ(CPoseReader::CountUncarriable(strip, oldHead), 1);
    EXPECT_EQ(CPoseReader::CarryStrip(strip, oldHead, newHead), 3);
    EXPECT_FALSE(strip.IsFilled(9));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "slot " << slots[i]);
        ASSERT_TRUE(strip.IsFilled(slots[i]));
        newHead.ResetMorph();
        Apply(newHead, poses[i]);
        const CAlignedArray<Vektor_3>& carried = *strip.GetVertexSet(slots[i]);
        ASSERT_EQ(carried.GetSize(), newHead.ModelVertices().GetSize());
        EXPECT_LT(MaxDistance(carried, ModelPositions(newHead)), 0.01);
        // Camera and lights are the keyframe's own.
        EXPECT_FLOAT_EQ((*strip.GetCameraSet(slots[i]))[0].z, 1000.0f * float(i + 1));
        CPose pose;
        ASSERT_TRUE(CPoseReader::ReadLights(*strip.GetLightSet(slots[i]), pose));
        EXPECT_EQ(pose.lightPreset, i);
        EXPECT_EQ(pose.lightStrength, 40);
    }
    EXPECT_TRUE(strip.IsModified());
}

TEST(PoseReader, CarriesEveryFilledSlotWhicheverTheyAre)
{
    // Which slots hold keyframes must not matter: one alone, the last slot,
    // every slot, slots with gaps between them. A slot left behind keeps
    // the old head's vertices and tears the new head when it is recalled;
    // a slot dropped loses the user's pose.
    struct Case {
        const char* name;
        std::vector<int> slots;
    };
    const Case cases[] = {
        { "one keyframe", { 1 } },
        { "one keyframe in the middle", { 7 } },
        { "slot 16 alone", { 16 } },
        { "first and last", { 1, 16 } },
        { "gaps", { 3, 4, 9, 15, 16 } },
        { "all sixteen", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
    };
    // Each slot its own pose: an effect and amount, a camera distance and a
    // light preset that tell the slots apart.
    auto effectsOf = [](int slot) -> std::vector<std::pair<int, int>> {
        return { { (slot * 3) % CPose::kEffects, 10 + 5 * slot } };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C3DObject oldHead, newHead;
        MakeHead(oldHead, 12, 16, 80, 110, 95);
        MakeHead(newHead, 18, 24, 86, 104, 99);
        C3DEffectArray strip;
        for (int slot : c.slots) {
            oldHead.ResetMorph();
            Apply(oldHead, effectsOf(slot));
            C3DCamera camera;
            camera.SetPosition(0, 0, 100.0f * float(slot));
            C3DLights lights;
            lights.SetLightPreset(slot % 10, 50.0f);
            strip.Capture(slot, &oldHead, &camera, &lights);
        }
        oldHead.ResetMorph();
        ASSERT_EQ(strip.CountKeyframes(), int(c.slots.size()));

        EXPECT_EQ(CPoseReader::CountUncarriable(strip, oldHead), 0);
        EXPECT_EQ(CPoseReader::CarryStrip(strip, oldHead, newHead), int(c.slots.size()));
        EXPECT_EQ(strip.CountKeyframes(), int(c.slots.size()));
        for (int slot = 1; slot <= C3DEffectArray::kSlots; ++slot) {
            SCOPED_TRACE(::testing::Message() << "slot " << slot);
            const bool filled = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            ASSERT_EQ(strip.IsFilled(slot), filled);
            if (!filled)
                continue;
            newHead.ResetMorph();
            Apply(newHead, effectsOf(slot));
            const CAlignedArray<Vektor_3>& carried = *strip.GetVertexSet(slot);
            ASSERT_EQ(carried.GetSize(), newHead.ModelVertices().GetSize()) << "still the old head's vertices";
            EXPECT_LT(MaxDistance(carried, ModelPositions(newHead)), 0.01);
            EXPECT_FLOAT_EQ((*strip.GetCameraSet(slot))[0].z, 100.0f * float(slot));
            CPose pose;
            ASSERT_TRUE(CPoseReader::ReadLights(*strip.GetLightSet(slot), pose));
            EXPECT_EQ(pose.lightPreset, slot % 10);
        }
        EXPECT_TRUE(strip.IsModified());
    }
}
