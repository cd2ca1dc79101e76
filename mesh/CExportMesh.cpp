// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CExportMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/C3DObject.h"
#include "model/ShareSeamNormals.h"
#include "model/SmoothFaceNormals.h"

bool CExportMesh::Build(const C3DObject* object, bool fromBase)
{
    *this = CExportMesh {};
    if (!object)
        return false;
    const auto& model = object->ModelVertices();
    const auto& base = object->BasePositions();
    const auto& screen = object->ScreenVertices();
    // The vertex count is the shortest of the arrays read, so every index checked below is valid
    // in all of them.
    size_t vertices = std::min(model.GetSize(), screen.GetSize());
    if (fromBase)
        vertices = std::min(vertices, base.GetSize());
    const auto position = [&](size_t i) -> const Vektor_3& { return fromBase ? base[i] : model[i].position; };

    for (const Triangle_Index& t : object->TriangleIndices()) {
        // One index out of range rejects the whole object.
        if (t.a >= vertices || t.b >= vertices || t.c >= vertices)
            return false;
        // A triangle repeating a corner has no area and is dropped, not rejected.
        if (t.a == t.b || t.b == t.c || t.a == t.c)
            continue;
        // The object's triangles face the viewer clockwise.
        m_indices.insert(m_indices.end(), { t.a, t.c, t.b });
    }
    if (m_indices.empty())
        return false;

    // A non-empty index list means some index was below the vertex count, so vertex 0 exists.
    float low = position(0).y, high = low;
    for (size_t i = 1; i < vertices; ++i) {
        low = std::min(low, position(i).y);
        high = std::max(high, position(i).y);
    }
    // Scales the model's height to kHeadHeight; a model flatter than 1e-6 in y keeps a scale of 1
    // instead of dividing by nearly zero.
    const float scale = high - low > 1e-6f ? kHeadHeight / (high - low) : 1.0f;
    m_scale = scale;

    m_positions.resize(vertices * 3);
    m_texCoords.resize(vertices * 2);
    for (size_t i = 0; i < vertices; ++i) {
        const Vektor_3& p = position(i);
        // Damaged numbers from a file would make the whole model unreadable.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(screen[i].u)
            || !std::isfinite(screen[i].v))
            return false;
        m_positions[i * 3] = p.x * scale;
        m_positions[i * 3 + 1] = p.y * scale;
        m_positions[i * 3 + 2] = p.z * scale;
        m_texCoords[i * 2] = screen[i].u;
        m_texCoords[i * 2 + 1] = screen[i].v;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis starts from vertex 0's coordinate, then widens over all vertices.
        m_min[axis] = m_max[axis] = m_positions[size_t(axis)];
        for (size_t i = 0; i < vertices; ++i) {
            m_min[axis] = std::min(m_min[axis], m_positions[i * 3 + size_t(axis)]);
            m_max[axis] = std::max(m_max[axis], m_positions[i * 3 + size_t(axis)]);
        }
    }

    // Normals are taken from the scaled positions, the ones written out.
    ComputeNormals(m_positions, m_indices, m_normals);
    return true;
}

void CExportMesh::ComputeNormals(const std::vector<float>& points, const std::vector<uint32_t>& indices,
                                 std::vector<float>& out)
{
    const size_t vertices = points.size() / 3;
    // Each triangle's normal, smoothed over the shell's row ripples as the
    // program's own shading does, then weighted by the triangle's area at
    // its corners; in double so that the tiny triangles of a metre-sized
    // head do not lose their direction.
    const size_t triangles = indices.size() / 3;
    std::vector<Vektor_3> positions(vertices), faceNormals(triangles);
    std::vector<std::array<uint32_t, 3>> corners(triangles);
    std::vector<double> area(triangles, 0.0);
    for (size_t i = 0; i < vertices; ++i)
        positions[i] = { points[i * 3], points[i * 3 + 1], points[i * 3 + 2] };
    for (size_t f = 0; f < triangles; ++f) {
        corners[f] = { indices[f * 3], indices[f * 3 + 1], indices[f * 3 + 2] };
        const float* a = &points[size_t(corners[f][0]) * 3];
        const float* b = &points[size_t(corners[f][1]) * 3];
        const float* c = &points[size_t(corners[f][2]) * 3];
        const double u[3] = { double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2] };
        const double v[3] = { double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2] };
        const double n[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
        // The cross product's length is twice the triangle's area, used as its weight; a zero-area
        // triangle gets a zero normal and no weight.
        area[f] = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        faceNormals[f] = area[f] > 0 ? Vektor_3 { float(n[0] / area[f]), float(n[1] / area[f]), float(n[2] / area[f]) }
                                     : Vektor_3 { 0, 0, 0 };
    }
    SmoothFaceNormals(positions, corners, faceNormals, kShellSmoothingPasses);
    std::vector<double> sum(vertices * 3, 0.0);
    for (size_t f = 0; f < triangles; ++f) {
        // Each of the three corners adds the area-weighted face normal, so larger triangles pull a
        // shared vertex's normal further.
        for (uint32_t corner : corners[f]) {
            double* s = &sum[size_t(corner) * 3];
            s[0] += area[f] * faceNormals[f].x;
            s[1] += area[f] * faceNormals[f].y;
            s[2] += area[f] * faceNormals[f].z;
        }
    }
    out.resize(vertices * 3);
    for (size_t i = 0; i < vertices; ++i) {
        const double* s = &sum[i * 3];
        const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        // A vertex no triangle uses, or whose triangles cancel out, still
        // needs a unit normal: it faces the viewer.
        const double n[3] = { length > 0 ? s[0] / length : 0.0, length > 0 ? s[1] / length : 0.0,
                              length > 0 ? s[2] / length : 1.0 };
        for (int k = 0; k < 3; ++k)
            out[i * 3 + size_t(k)] = float(n[k]);
    }
    std::vector<Vektor_3> normals(vertices);
    for (size_t i = 0; i < vertices; ++i)
        normals[i] = { out[i * 3], out[i * 3 + 1], out[i * 3 + 2] };
    // Runs over the unit normals with the scaled positions; its results overwrite what was written
    // to out above.
    ShareSeamNormals(positions, normals);
    for (size_t i = 0; i < vertices; ++i) {
        out[i * 3] = normals[i].x;
        out[i * 3 + 1] = normals[i].y;
        out[i * 3 + 2] = normals[i].z;
    }
}
