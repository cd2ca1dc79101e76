// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head as the interchange formats (glTF, OBJ) take it: the object's
// current (morphed) positions in metres, y up, the face looking along +z,
// scaled uniformly so the mesh is kHeadHeight metres tall (a built head
// has no physical size: its units are photo pixels); unit normals computed
// from these positions; texture coordinates as the renderer uses them (u to
// the right, v down from the top row); triangles with counter-clockwise
// front faces. Triangles with a repeated corner are left out (they cover
// nothing).

#include <cstddef>
#include <cstdint>
#include <vector>

class C3DObject;

class CExportMesh {
public:
    // Height of the exported head, chin to crown, in metres.
    static constexpr float kHeadHeight = 0.25f;

    // False when the object is missing, has no triangle to export, or a
    // triangle names a vertex the object does not hold. With fromBase the
    // unmorphed positions are taken instead of the current ones.
    bool Build(const C3DObject* object, bool fromBase = false);

    // Unit normals, x, y, z per vertex, of the triangles indices names over
    // positions (x, y, z per vertex), shaded as Build shades the mesh.
    static void ComputeNormals(const std::vector<float>& positions, const std::vector<uint32_t>& indices,
                               std::vector<float>& normals);

    size_t VertexCount() const { return m_positions.size() / 3; }
    size_t TriangleCount() const { return m_indices.size() / 3; }
    const std::vector<float>& Positions() const { return m_positions; }   // x, y, z
    const std::vector<float>& Normals() const { return m_normals; }       // x, y, z, unit length
    const std::vector<float>& TexCoords() const { return m_texCoords; }   // u, v
    const std::vector<uint32_t>& Indices() const { return m_indices; }    // three per triangle
    // The smallest and largest position on each axis.
    const float* Min() const { return m_min; }
    const float* Max() const { return m_max; }
    // Metres per unit of the object.
    float Scale() const { return m_scale; }

private:
    std::vector<float> m_positions;
    std::vector<float> m_normals;
    std::vector<float> m_texCoords;
    std::vector<uint32_t> m_indices;
    float m_min[3] = { 0, 0, 0 };
    float m_max[3] = { 0, 0, 0 };
    float m_scale = 1.0f;
};
