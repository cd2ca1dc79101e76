// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The twenty shape effects as morph targets of an exported head: for each,
// what the effect moves every vertex by at full strength, in the export's
// metres (CExportMesh built from the unmorphed positions), and how the
// normals turn. A keyframe, which stores positions only, is read back as
// the effects' strengths that rebuild it (non-negative least squares: each
// effect is added at a strength from 0 up, and effects stack); what the
// effects cannot rebuild (a pose carried over from another head) becomes a
// target of its own, named after its slot, shown only at that keyframe.

#include <cstdint>
#include <string>
#include <vector>

#include "base/CAlignedArray.h"
#include "base/VertexRecords.h"

class C3DObject;
class CExportMesh;

class CMorphTargets {
public:
    // The effects' names, in number order (what `vtptool list effects`
    // prints and the targets are called).
    static const std::vector<std::string>& EffectNames();

    struct Target {
        std::string name;
        std::vector<float> positions;  // x, y, z delta per vertex, metres
        std::vector<float> normals;    // x, y, z delta per vertex; empty: the normals do not change
        std::vector<uint32_t> moved;   // the vertices whose position or normal delta is not zero
    };

    // One target per effect. False when the object holds no base positions
    // for every vertex of mesh (which must be built with fromBase).
    bool Build(const C3DObject& object, const CExportMesh& mesh);

    // The strength of every target (0..) that rebuilds pose (object
    // positions); a pose the effects do not rebuild adds a target for its
    // slot and gives it 1 (every other pose 0 on it). weights has one entry
    // per target afterwards (targets added later are appended as 0 by
    // Weights()).
    void AddPose(int slot, const CAlignedArray<Vektor_3>& pose);
    // The weights found for pose n, padded to every target.
    std::vector<float> Weights(size_t pose) const;

    const std::vector<Target>& Targets() const { return m_targets; }

private:
    void FinishTarget(Target& target, const std::vector<float>& basePositions, const std::vector<uint32_t>& indices);

    const CExportMesh* m_mesh = nullptr;
    const C3DObject* m_object = nullptr;
    std::vector<Target> m_targets;
    // The effects' deltas in object units, for the fit, and their Gram matrix.
    std::vector<std::vector<double>> m_effectDeltas;
    std::vector<double> m_gram;
    std::vector<float> m_plainNormals;
    std::vector<std::vector<float>> m_weights;
};
