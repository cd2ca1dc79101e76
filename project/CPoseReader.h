// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a pose back from what it left behind. The strip and the project
// file keep only vertex positions and light records, never the effect
// amounts or the light preset that made them; but every shape effect moves
// the base positions along its own fixed deltas, so positions are
//
//     base + sum over the twenty effects of amount / 100 * deltas(effect)
//
// and the amounts follow from a least-squares fit over the vertices. The
// lights are one of ten presets at a strength, found by trying them.
//
// With the amounts a pose can be carried to another head of the project
// (a rebuild): the same amounts over the new head's own deltas.

#include <array>

#include "base/CAlignedArray.h"
#include "base/VertexRecords.h"
#include "math/Light.h"

class C3DEffectArray;
class C3DObject;

struct CPose {
    static constexpr int kEffects = 20;
    // Percent of each shape effect, as fitted (not rounded).
    std::array<double, kEffects> amounts {};
    // Root-mean-square distance of the positions from the fitted shape, as
    // a fraction of the head's size; above kShapeTolerance the positions are
    // not a sum of effects (another head's vertices, hand-made sets).
    double residual = 0;
    // Light preset 0..9 and strength 0..100; -1 when the lights are not a preset.
    int lightPreset = -1;
    int lightStrength = 0;

    static constexpr double kShapeTolerance = 1e-3;
    bool ShapeExplained() const { return residual <= kShapeTolerance; }
    // The amount as the strength slider shows it.
    int Amount(int effect) const;
};

class CPoseReader {
public:
    // The effect amounts that take the object's base positions to positions
    // (a keyframe's vertex set, or the model vertices). Vertices beyond the
    // shorter of the two are ignored. False for an object without vertices.
    static bool ReadShape(const C3DObject& object, const CAlignedArray<Vektor_3>& positions, CPose& pose);
    static bool ReadShape(const C3DObject& object, CPose& pose);
    // The preset and strength whose lights match the set; false when none does.
    static bool ReadLights(const CAlignedArray<Light>& lights, CPose& pose);
    // base + the pose's amounts over the object's own deltas, one position
    // per base vertex.
    static void ShapePositions(const C3DObject& object, const CPose& pose, CAlignedArray<Vektor_3>& out);

    // The filled slots whose vertices are not a sum of from's effects and so
    // cannot be carried to another head; 0 when every pose can be.
    static int CountUncarriable(const C3DEffectArray& strip, const C3DObject& from);
    // Rewrites every filled slot's vertices for the head `to`: the amounts
    // read against `from`, applied to `to`. Cameras and lights stay; the
    // thumbnails are the caller's to redraw. Slots that cannot be carried
    // are emptied. Returns the number of slots carried.
    static int CarryStrip(C3DEffectArray& strip, const C3DObject& from, const C3DObject& to);
};
