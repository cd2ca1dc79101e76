// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The corner order of a strip of triangles between two rows of points.

// The four triangles of a pair of cells between two rows of points a and b
// (cells a0-a1, a1-ae above b0-b1, b1-be), in the corner order that
// alternates with the strip (odd) so neighbouring strips do not share a
// diagonal direction: out[k] holds the point indices of triangle k,
// aFirst[k] whether each lies on row a.
void BandCorners(bool odd, int a0, int a1, int ae, int b0, int b1, int be, int out[4][3], bool aFirst[4][3]);
