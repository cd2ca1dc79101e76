// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/TriangleHit.h"

#include <cmath>

namespace {

// Barycentric coordinates of (pu, pv) in the triangle's (u, v) plane, and
// the third coordinate w there.
bool Hit(const float u[3], const float v[3], const float w[3], float pu, float pv, float& hit)
{
    // The edges run from corner 0; det is twice the triangle's signed area in the (u, v) plane.
    const float e1u = u[1] - u[0], e1v = v[1] - v[0];
    const float e2u = u[2] - u[0], e2v = v[2] - v[0];
    const float det = e1u * e2v - e1v * e2u;
    if (std::fabs(det) < 1e-9f)
        return false;
    const float du = pu - u[0], dv = pv - v[0];
    // Cramer's rule gives b1 and b2, the weights of corners 1 and 2.
    const float b1 = (du * e2v - dv * e2u) / det, b2 = (e1u * dv - e1v * du) / det;
    // The 1e-4 slack lets a point on an edge count, so one on an edge two triangles share can hit
    // both.
    if (b1 < -1e-4f || b2 < -1e-4f || b1 + b2 > 1 + 1e-4f)
        return false;
    // Example: corners (0,0), (1,0), (0,1) with w 0, 2, 4 and point (0.25, 0.5) give b1 0.25, b2
    // 0.5, w 2.5.
    hit = w[0] + b1 * (w[1] - w[0]) + b2 * (w[2] - w[0]);
    return true;
}

} // namespace

bool HitAlongX(const CVertex c[3], float y, float z, float& x)
{
    // y and z span the plane and x is interpolated, so x is where the line meets the triangle.
    const float ys[3] = { c[0].y, c[1].y, c[2].y }, zs[3] = { c[0].z, c[1].z, c[2].z }, xs[3] = { c[0].x, c[1].x, c[2].x };
    return Hit(ys, zs, xs, y, z, x);
}

bool HitAlongZ(const CVertex c[3], float x, float y, float& z)
{
    const float xs[3] = { c[0].x, c[1].x, c[2].x }, ys[3] = { c[0].y, c[1].y, c[2].y }, zs[3] = { c[0].z, c[1].z, c[2].z };
    return Hit(xs, ys, zs, x, y, z);
}
