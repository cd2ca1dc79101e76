// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/CMatrix_4x4.h"

#include <cstring>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "math/MathObject.h"

// Keeps a matrix's sixteen floats and passes every rotation, translation and batch transform to
// the object TheMath() returns, so the chosen arithmetic variant does that work. Only identity
// setup and archiving are done here directly.
void CMatrix_4x4::SetIdentity()
{
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void CMatrix_4x4::RotateX(float degrees) { TheMath().RotateX(m, degrees); }
void CMatrix_4x4::RotateY(float degrees) { TheMath().RotateY(m, degrees); }
void CMatrix_4x4::RotateZ(float degrees) { TheMath().RotateZ(m, degrees); }
void CMatrix_4x4::Translate(float x, float y, float z) { TheMath().Translate(m, x, y, z); }

void CMatrix_4x4::TransformPositions(const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    TheMath().TransformPositions(m, src, dst, count);
}

void CMatrix_4x4::TransformNormals(const Original_Vertex* src, World_Vertex* dst, size_t count) const
{
    TheMath().TransformNormals(m, src, dst, count);
}

void CMatrix_4x4::TransformToCamera(World_Vertex* vertices, size_t count) const
{
    TheMath().TransformToCamera(m, vertices, count);
}

void CMatrix_4x4::Project(const World_Vertex* src, Screen_Vertex* dst, size_t count) const
{
    TheMath().Project(m, src, dst, count);
}

void CMatrix_4x4::Store(CArchiveWriter& ar) const
{
    // Writes elements 0 through 15 in order, the order Load reads them back in.
    for (float f : m)
        ar.WriteFloat(f);
}

void CMatrix_4x4::Load(CArchiveReader& ar)
{
    // The whole 64-byte size is handed to Require once, before any element is read and
    // overwritten.
    ar.Require(sizeof(m));
    for (float& f : m)
        f = ar.ReadFloat();
}
