// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Smooth shading over a surface built from rows.

#include <array>
#include <cstdint>
#include <vector>

#include "base/VertexRecords.h"

// A surface put together row by row (a head's shell from photo outlines)
// ripples slightly from one row to the next, and a light that grazes it
// turns each ripple into a stripe. Each pass replaces every triangle's
// normal by the area-weighted mean of its own and those of the triangles
// sharing a corner with it, counting a neighbour only where the two meet at
// under 70 degrees: real edges (a cut, the rim of a thin part) keep their
// crease. Corners join by position (within a millionth of the mesh's size),
// so a texture seam or a part stitched on does not stop the smoothing. The
// creases are judged on the normals given, not the smoothed ones; a
// triangle with next to no area (a stitching sliver, whose normal says
// little) joins all its neighbours and counts for nothing in their means.
// corners index positions; triangles with a corner out of range, and
// normals lists of another length than corners, are left alone.
// The passes the head's own shading takes; exports take the same.
constexpr int kShellSmoothingPasses = 4;
void SmoothFaceNormals(const std::vector<Vektor_3>& positions, const std::vector<std::array<uint32_t, 3>>& corners,
    std::vector<Vektor_3>& normals, int passes);
