// SPDX-License-Identifier: GPL-3.0-or-later
// The face description: rows of tagged triangles, the transfer into a mesh,
// and stitching face and ear parts onto the middle rows.

#include <gtest/gtest.h>

#include <vector>

#include "model/CFaceDescription.h"
#include "base/CProgressSink.h"

namespace {

CVertex P(float x, float y, float z, float sideY = 0)
{
    return CVertex(x, y, z, sideY, 0, 0, 0, x / 10, y / 10);
}

// Four rows; row r holds one triangle (0, 10r), (10, 10r), (0, 10r + 5) at z 0.
// The middle rows 1 and 2 are the only snapping candidates.
void FillBase(CFaceDescription& d, int rows = 4)
{
    for (int r = 0; r < rows; ++r)
        d.AddFaceTriangle(r, 1, P(0, 10.0f * r, 0), P(10, 10.0f * r, 0), P(0, 10.0f * r + 5, 0));
}

void ExpectAt(const CVertex& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

struct Positions : CProgressSink {
    std::vector<int> seen;
    void SetPos(int pos) override { seen.push_back(pos); }
};

} // namespace

TEST(FaceDescription, RowsAndQuads)
{
    CFaceDescription d;
    const CFaceTriangle* a;
    const CFaceTriangle* b;
    EXPECT_FALSE(d.GetQuad(0, 0, a, b)) << "nothing added yet";
    d.AddFaceTriangle(0, 7, P(0, 0, 0), P(1, 0, 0), P(0, 1, 0));
    d.AddFaceTriangle(0, 8, P(1, 0, 0), P(1, 1, 0), P(0, 1, 0));
    d.AddFaceTriangle(5, 9, P(0, 1, 0), P(1, 1, 0), P(0, 2, 0));  // opens row 1
    EXPECT_EQ(d.RowCount(), 2);
    ASSERT_TRUE(d.GetQuad(0, 0, a, b));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag, 7);
    EXPECT_EQ(b->tag, 8);
    ASSERT_TRUE(d.GetQuad(0, 1, a, b));
    EXPECT_EQ(a->tag, 9);
    EXPECT_EQ(b, nullptr);
    EXPECT_TRUE(d.GetQuad(0, 2, a, b)) << "a row beyond the last reports success";
    EXPECT_EQ(a, nullptr);
    d.ClearRows();
    EXPECT_EQ(d.RowCount(), 0);
    EXPECT_TRUE(d.GetQuad(0, 0, a, b));
}

TEST(FaceDescription, BuildMeshSharesCornersAndReportsProgress)
{
    CFaceDescription empty;
    C3DObject mesh;
    EXPECT_FALSE(empty.BuildMesh(mesh));

    CFaceDescription d;
    d.AddFaceTriangle(0, 0, P(0, 0, 0), P(10, 0, 0), P(0, 10, 0));
    d.AddFaceTriangle(1, 0, P(10, 0, 0), P(10, 10, 0), P(0, 10, 0));
    Positions progress;
    ASSERT_TRUE(d.BuildMesh(mesh, &progress));
    EXPECT_EQ(mesh.ModelVertices().GetSize(), 4u);
    EXPECT_EQ(mesh.TriangleIndices().GetSize(), 2u);
    EXPECT_EQ(mesh.TriangleIndices()[1].a, 1);
    EXPECT_EQ(mesh.TriangleIndices()[1].c, 2);
    EXPECT_EQ(mesh.ScreenVertices()[1].u, 1.0f);
    EXPECT_EQ(progress.seen, (std::vector<int> { 65, 80 }));
}

TEST(FaceDescription, OneRowIgnoresMerges)
{
    CFaceDescription base;
    FillBase(base, 1);
    CFaceDescription part;
    part.AddFaceTriangle(0, 0, P(1, 1, 40, -1), P(2, 2, 2), P(3, 3, 3));
    base.MergeFace(part);
    base.MergeEar(part);
    EXPECT_EQ(base.GetRow(0)->size(), 1u);
    ExpectAt(part.GetRow(0)->front().corners[0], 1, 1, 40);
}

TEST(FaceDescription, MergeFaceSnapsEdgesAndRimToMiddleRows)
{
    CFaceDescription base;
    FillBase(base);
    CFaceDescription face;
    // A rim corner D inside, and the edge corners A (bottom, left), B (top,
    // right) and C (top, left, the last on two edges); the box is x 1..9,
    // y 11..21. Each snaps to the nearest middle-row corner.
    face.AddFaceTriangle(0, 0, P(1, 11, 0), P(9, 21, 0), P(5, 16, 3, -1));
    face.AddFaceTriangle(0, 0, P(1, 11, 0), P(9, 21, 0), P(1, 21, 0));
    base.MergeFace(face);

    const auto& row = *base.GetRow(2);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[1].tag, 32);
    ExpectAt(row[1].corners[2], 0, 15, 0);
    ExpectAt(row[2].corners[0], 0, 10, 0);
    ExpectAt(row[2].corners[1], 10, 20, 0);
    ExpectAt(row[2].corners[2], 0, 20, 0);
    // The part keeps its snapped corners.
    ExpectAt(face.GetRow(0)->front().corners[0], 0, 10, 0);
}

TEST(FaceDescription, MergeEarPushesTheRimBackAndSnapsIt)
{
    CFaceDescription base;
    FillBase(base);
    CFaceDescription ear;
    ear.AddFaceTriangle(0, 0, P(0, 14, 31, -1), P(50, 50, 50), P(0, 14, 31, -1));
    base.MergeEar(ear);
    const auto& merged = base.GetRow(2)->back();
    EXPECT_EQ(merged.tag, 32);
    ExpectAt(merged.corners[0], 0, 15, 0);
    ExpectAt(merged.corners[1], 50, 50, 50);
    ExpectAt(merged.corners[2], 0, 15, 0);

    CFaceDescription plain;
    plain.AddFaceTriangle(0, 0, P(4, 4, 4), P(5, 5, 5), P(6, 6, 6));
    base.MergeEar(plain);
    ExpectAt(base.GetRow(2)->back().corners[0], 4, 4, 4);
    EXPECT_EQ(base.GetRow(2)->size(), 3u);
}
