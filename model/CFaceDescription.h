// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The face builder's working model: triangles kept in horizontal rows, each
// corner a full CVertex. Parts built on their own (the face, the ears) are
// stitched onto the base head with MergeFace and MergeEar, and BuildMesh
// hands every triangle to a mesh, which shares equal corners.
//
// The rows exist only once the first triangle has been added; GetQuad and
// BuildMesh fail before that. The mesh part (inherited) is stored as any
// C3DObject; the rows are never stored.

#include <memory>
#include <vector>

#include "model/C3DObject.h"
#include "model/CFaceTriangle.h"

class CProgressSink;

class CFaceDescription : public C3DObject {
public:
    using Row = std::vector<CFaceTriangle>;

    CFaceDescription() = default;

    // Appends a triangle to the row; a row index not below RowCount() opens
    // one new row at the end, which takes the triangle. Negative rows are
    // ignored.
    void AddFaceTriangle(int row, int tag, const CVertex& c1, const CVertex& c2, const CVertex& c3);
    int RowCount() const { return m_rows ? int(m_rows->size()) : 0; }
    // Null when the row does not exist.
    const Row* GetRow(int row) const;
    Row* GetRow(int row);
    // Triangles 2 * column and 2 * column + 1 of the row, null where there
    // is none. False only when no triangle was ever added.
    bool GetQuad(int column, int row, const CFaceTriangle*& first, const CFaceTriangle*& second) const;
    void ClearRows();

    // Adds every triangle, row by row, to the target (x, y, z, u, v per
    // corner), with the progress from 65 to 95 over the rows. False only
    // when no triangle was ever added.
    bool BuildMesh(C3DObject& target, CProgressSink* progress = nullptr) const;

    // Stitch the part's rim onto the middle rows of this description and
    // append its triangles to the middle row, tagged 32. Nothing happens
    // when this description has fewer than two rows. The part keeps its
    // snapped corners.
    void MergeFace(CFaceDescription& part);
    void MergeEar(CFaceDescription& part);

private:
    std::unique_ptr<std::vector<Row>> m_rows;
};
