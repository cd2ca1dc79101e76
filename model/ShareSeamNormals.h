// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Smooth shading across texture seams.

#include <cstddef>
#include <vector>

#include "base/VertexRecords.h"

// A texture seam splits a smooth surface's corners in two (down the back
// of a built head, along a glTF mesh's seams), and each half shaded from
// its own triangles alone shows the seam as a line. Corners at one
// position (within a millionth of the mesh's size) whose unit normals lie
// within 30 degrees of each other take the mean of those normals; a
// sharper crease keeps its edge. positions and normals run in step; a
// normals list of another length is left alone.
// Positions this close are one whatever the mesh's size (model units).
constexpr float kMostApart = 1e-3f;
// For each position the index of one position standing for all those at
// the same place (within a millionth of the mesh's size, at most
// kMostApart), in time proportional to the count.
std::vector<size_t> SamePositionGroups(const std::vector<Vektor_3>& positions);

void ShareSeamNormals(const std::vector<Vektor_3>& positions, std::vector<Vektor_3>& normals);
