// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 4x4 matrix, row-major over column vectors (element 4r + c; the
// translation sits in elements 3, 7, 11). New matrices are the identity.
// The batch operations carry whole vertex arrays through this matrix with
// the process's arithmetic object.

#include <cstddef>

#include "base/VertexRecords.h"

class CArchiveReader;
class CArchiveWriter;

class CMatrix_4x4 {
public:
    CMatrix_4x4() { SetIdentity(); }

    void SetIdentity();
    float* Data() { return m; }
    const float* Data() const { return m; }
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    // Post-multiply a rotation (degrees) or a translation onto this matrix.
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    void Translate(float x, float y, float z);

    void TransformPositions(const Original_Vertex* src, World_Vertex* dst, size_t count) const;
    void TransformNormals(const Original_Vertex* src, World_Vertex* dst, size_t count) const;
    void TransformToCamera(World_Vertex* vertices, size_t count) const;
    void Project(const World_Vertex* src, Screen_Vertex* dst, size_t count) const;

    // The sixteen floats in element order.
    void Store(CArchiveWriter& ar) const;
    void Load(CArchiveReader& ar);

private:
    float m[16];
};
