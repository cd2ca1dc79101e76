// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a straight line parallel to an axis meets a triangle.

#include "model/CVertex.h"

// The line parallel to the x axis through (y, z): whether it passes through
// the triangle (its edges included, give or take a hair; never a triangle
// seen edge-on), and the x it meets it at.
bool HitAlongX(const CVertex corners[3], float y, float z, float& x);
// The same for the line parallel to the z axis through (x, y).
bool HitAlongZ(const CVertex corners[3], float x, float y, float& z);
