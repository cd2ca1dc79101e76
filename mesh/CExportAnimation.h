// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyframe strip as the exports take it: the filled slots in playback
// order, each with its vertex positions and its camera (position, then the
// rotation angles), and the playback speed. Playback moves one step every
// 50 ms and takes steps steps from one keyframe to the next; after the last
// keyframe it goes on to the first, so the loop lasts Poses() transitions.

#include <vector>

#include "base/CAlignedArray.h"
#include "base/VertexRecords.h"

struct CExportAnimation {
    static constexpr double kTickSeconds = 0.05;

    struct Pose {
        int slot = 0;
        const CAlignedArray<Vektor_3>* vertices = nullptr;
        const CAlignedArray<Vektor_3>* camera = nullptr;  // empty or null: no camera stored
    };
    std::vector<Pose> poses;
    int steps = 50;

    // Seconds from one keyframe to the next, and the whole loop's length.
    double Transition() const { return (steps < 1 ? 1 : steps) * kTickSeconds; }
    double Loop() const { return Transition() * double(poses.size()); }
};
