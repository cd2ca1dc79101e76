// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The textured triangle mesh of the head: unmorphed base positions, the
// current (morphed) model vertices, per-frame world and screen vertices,
// triangles, two transform matrices, a material, child objects, and the
// morph deltas behind the twenty shape effects.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CAlignedArray.h"
#include "model/CVertexIndex.h"
#include "base/VertexRecords.h"
#include "math/CMaterial.h"
#include "math/CMatrix_4x4.h"

class C3DObject {
public:
    static constexpr int kEffectCount = 20;

    explicit C3DObject(uint32_t kind = 0);
    C3DObject(const C3DObject&) = delete;
    C3DObject& operator=(const C3DObject&) = delete;

    // Index of a vertex at (x, y, z): an existing one within 1e-11 on every
    // axis (its texture coordinates stay), else a new one.
    size_t AddVertex(float x, float y, float z, float u, float v);
    // Adds the three corners (x, y, z, u, v each) and the triangle. False,
    // and no triangle, when a corner's index does not fit the 16-bit
    // triangle indices.
    bool AddTriangle(const float corner1[5], const float corner2[5], const float corner3[5]);
    void Clear();

    void ComputeBounds();
    // Moves the centre of the bounding box to the origin; once only.
    void Center();
    void ComputeFaceNormals();
    // Adds the face normals, smoothed over the surface's ripples (creases
    // kept), into the vertex normals (they accumulate over repeated runs)
    // and normalises them. The triangles keep their own normals.
    void ComputeNormals();
    // ComputeNormals ahead of the window that shows the head (on the thread
    // that read it, say): the next ComputeNormalsUnlessPrepared leaves them
    // as they are, once, unless the mesh changed in between.
    void PrepareNormals();
    // ComputeNormals, unless PrepareNormals did it and nothing changed since.
    void ComputeNormalsUnlessPrepared();

    // Fills the morph deltas for effect 0..19; other numbers keep them.
    void ComputeEffect(int type);
    // The deltas effect 0..19 would have, without making them the object's;
    // false (out untouched) for other numbers.
    bool EffectDeltas(int type, CAlignedArray<Vektor_3>& out) const;
    // Moves the model vertices from the current effect amount to percent.
    void ApplyEffectAmount(int percent);
    void SetEffectAmountValue(int percent) { m_effectAmount = percent; }
    void ResetMorph();

    // Mesh record: name, kind, flag, centred, modified, reserved, the two
    // matrices, the six arrays, the material and the morph deltas. Store
    // writes the modified flag and then clears it. Load restores it, keeps
    // the effect amount, sets lighting and recomputes the bounding box; on a read
    // failure it throws with the fields read so far kept.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

    void AddChild(std::unique_ptr<C3DObject> child) { m_children.push_back(std::move(child)); }
    size_t ChildCount() const { return m_children.size(); }
    C3DObject& Child(size_t i) { return *m_children[i]; }

    // Fields, for the file record, keyframe playback and the renderer.
    CMatrix_4x4& Transform() { return m_transform; }
    CMatrix_4x4& NormalMatrix() { return m_normalMatrix; }
    const CAlignedArray<Vektor_3>& BasePositions() const { return m_base; }
    // Writable access; the vertex-sharing index is rebuilt on the next add.
    CAlignedArray<Vektor_3>& EditBasePositions();
    CAlignedArray<Original_Vertex>& ModelVertices() { m_normalsPrepared = false; return m_model; }
    CAlignedArray<World_Vertex>& WorldVertices() { return m_world; }
    CAlignedArray<Screen_Vertex>& ScreenVertices() { return m_screen; }
    CAlignedArray<Triangle>& Triangles() { m_normalsPrepared = false; return m_triangles; }
    CAlignedArray<Triangle_Index>& TriangleIndices() { m_normalsPrepared = false; return m_indices; }
    CAlignedArray<Vektor_3>& MorphDeltas() { return m_deltas; }
    const CAlignedArray<Original_Vertex>& ModelVertices() const { return m_model; }
    const CAlignedArray<Screen_Vertex>& ScreenVertices() const { return m_screen; }
    const CAlignedArray<Triangle_Index>& TriangleIndices() const { return m_indices; }
    const CAlignedArray<Vektor_3>& MorphDeltas() const { return m_deltas; }
    CMaterial& Material() { return m_material; }
    const CMaterial& Material() const { return m_material; }

    int EffectAmount() const { return m_effectAmount; }
    int32_t Reserved() const { return m_reserved; }
    void SetReserved(int32_t v) { m_reserved = v; }
    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool v) { m_modified = v ? 1 : 0; }
    bool IsCentred() const { return m_centred != 0; }
    void SetCentred(bool v) { m_centred = v ? 1 : 0; }
    bool IsLighting() const { return m_lighting != 0; }
    void SetLighting(bool v) { m_lighting = v ? 1 : 0; }
    uint32_t Kind() const { return m_kind; }
    void SetKind(uint32_t v) { m_kind = v; }
    uint32_t Flag() const { return m_flag; }
    void SetFlag(uint32_t v) { m_flag = v; }
    // min x, max x, min y, max y, min z, max z
    const float* Bounds() const { return m_bounds; }
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    void EnsureIndex();

    CMatrix_4x4 m_transform;
    CMatrix_4x4 m_normalMatrix;
    CAlignedArray<Vektor_3> m_base { 9 };
    CAlignedArray<Original_Vertex> m_model { 9 };
    CAlignedArray<World_Vertex> m_world { 9 };
    CAlignedArray<Screen_Vertex> m_screen { 9 };
    CAlignedArray<Triangle> m_triangles;
    CAlignedArray<Triangle_Index> m_indices;
    CAlignedArray<Vektor_3> m_deltas;
    CMaterial m_material;
    std::vector<std::unique_ptr<C3DObject>> m_children;
    int32_t m_effectAmount = 0;
    int32_t m_reserved = 0;
    int32_t m_modified = 0;
    int32_t m_centred = 0;
    int32_t m_lighting = 1;
    uint32_t m_kind = 0;
    uint32_t m_flag = 1;
    float m_bounds[6] = { 0, 0, 0, 0, 0, 0 };
    std::string m_name = "Unknown";

    CVertexIndex m_index;
    bool m_indexValid = true;
    bool m_normalsPrepared = false;  // by PrepareNormals, for the next show
};
