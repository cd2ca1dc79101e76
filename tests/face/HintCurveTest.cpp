// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the nose and ear outlines: default outlines, the nose's wing rule,
// the ear's linked corners, angles and the view rotation, hit tests, moving
// into the photo, copies, update regions, and damaged point lists.

#include <gtest/gtest.h>

#include <memory>

#include "face/CEarHint.h"
#include "face/CNoseHint.h"
#include "face/CUpdateRegion.h"

namespace {

// Nose: front (100, 100)-(160, 190), side (200, 100)-(240, 190).
// Points (front x, y; z, side-view y):
//   0 (130, 100; 220, 100)   1 (160, 160; 220, 190)   2 (130, 190; 220, 190)
//   3 (100, 160; 220, 160)   4 (130, 160; 200, 160)
void MakeNose(CNoseHint& nose)
{
    nose.InitFromRects({ 100, 100, 160, 190 }, { 200, 100, 240, 190 });
}

// Ear: front (10, 20) with height 40 (quad 10..30 x 20..60), side
// (300, 30)-(330, 90): 4 (300, 50), 5 (315, 30), 6 (330, 50), 7 (315, 90),
// 8 (300, 70).
void MakeEar(CEarHint& ear)
{
    ear.InitFromRects({ 10, 20, 50, 60 }, { 300, 30, 330, 90 });
}

CVertex Delta(float x, float y, float z, float sideY)
{
    return CVertex(x, y, z, sideY, 0, 0, 0, 0, 0);
}

const CVertex& Point(const CHint& hint, int i)
{
    return (*hint.GetPointList())[size_t(i)];
}

} // namespace

TEST(HintCurve, NoseDefaultOutline)
{
    CNoseHint nose;
    MakeNose(nose);
    ASSERT_TRUE(nose.IsSet());
    EXPECT_TRUE(nose.IsModified());
    ASSERT_EQ(nose.GetPointList()->GetSize(), 5u);
    EXPECT_EQ(Point(nose, 1).x, 160);
    EXPECT_EQ(Point(nose, 1).y, 160);
    EXPECT_EQ(Point(nose, 4).z, 200) << "the tip stands out on the side photo's left";
    EXPECT_EQ(Point(nose, 4).sideY, 160);
    EXPECT_EQ(Point(nose, 3).sideY, 160);
}

TEST(HintCurve, EarDefaultOutlineIsNotModified)
{
    CEarHint ear;
    MakeEar(ear);
    ASSERT_TRUE(ear.IsSet());
    EXPECT_FALSE(ear.IsModified());
    const float expected[9][4] = { { 10, 20, 0, 20 }, { 30, 20, 0, 20 }, { 30, 60, 0, 60 },
                                   { 10, 60, 0, 60 }, { 0, 0, 300, 50 }, { 0, 0, 315, 30 },
                                   { 0, 0, 330, 50 }, { 0, 0, 315, 90 }, { 0, 0, 300, 70 } };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Point(ear, i).x, expected[i][0]);
        EXPECT_EQ(Point(ear, i).y, expected[i][1]);
        EXPECT_EQ(Point(ear, i).z, expected[i][2]);
        EXPECT_EQ(Point(ear, i).sideY, expected[i][3]);
    }
}

TEST(HintCurve, NoseWingFollowsTheProfileInTheSideView)
{
    CNoseHint nose;
    MakeNose(nose);
    // Point 0 to (210, 80) in the side view: point 1 at 0.8 from 0 to 2 (220, 190).
    ASSERT_EQ(nose.SetPointPosition(0, 210, 80, true), 1);
    EXPECT_FLOAT_EQ(Point(nose, 1).z, 210 + 0.8f * 10);
    EXPECT_FLOAT_EQ(Point(nose, 1).sideY, 80 + 0.8f * 110);
    EXPECT_EQ(Point(nose, 1).x, 160) << "front position untouched";
    // Point 2 likewise; point 4 and front moves leave the wing alone.
    ASSERT_EQ(nose.SetPointPosition(2, 230, 200, true), 1);
    EXPECT_FLOAT_EQ(Point(nose, 1).z, 210 + 0.8f * 20);
    EXPECT_FLOAT_EQ(Point(nose, 1).sideY, 80 + 0.8f * 120);
    const CVertex wing = Point(nose, 1);
    ASSERT_EQ(nose.SetPointPosition(4, 190, 150, true), 1);
    ASSERT_EQ(nose.SetPointPosition(0, 131, 99, false), 1);
    EXPECT_EQ(Point(nose, 1).z, wing.z);
    EXPECT_EQ(Point(nose, 1).sideY, wing.sideY);
    EXPECT_EQ(Point(nose, 0).x, 131);
    EXPECT_EQ(Point(nose, 0).z, 210) << "a front placement keeps the side position";
    EXPECT_EQ(nose.SetPointPosition(5, 0, 0, false), 0);
}

TEST(HintCurve, EarCornersAreLinked)
{
    // Moving a front corner (0, 3) or a side point (5, 6) drags its partner
    // (4, 7) by the delta without its y; other points move alone.
    const struct {
        int index;
        int linked;
    } cases[] = { { 0, 4 }, { 3, 7 }, { 5, 4 }, { 6, 7 }, { 1, -1 }, { 8, -1 } };
    const CVertex delta = Delta(1, 2, 3, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CEarHint ear, before;
        MakeEar(ear);
        MakeEar(before);
        ASSERT_EQ(ear.MovePoint(c.index, delta), 1);
        EXPECT_TRUE(ear.IsModified());
        for (int i = 0; i < 9; ++i) {
            const CVertex& was = Point(before, i);
            const CVertex& now = Point(ear, i);
            if (i == c.index) {
                EXPECT_EQ(now.x, was.x + 1);
                EXPECT_EQ(now.y, was.y + 2);
                EXPECT_EQ(now.z, was.z + 3);
                EXPECT_EQ(now.sideY, was.sideY + 4);
            } else if (i == c.linked) {
                EXPECT_EQ(now.x, was.x + 1);
                EXPECT_EQ(now.y, was.y) << "the linked point keeps its y";
                EXPECT_EQ(now.z, was.z + 3);
                EXPECT_EQ(now.sideY, was.sideY + 4);
            } else {
                EXPECT_EQ(now.x, was.x) << i;
                EXPECT_EQ(now.sideY, was.sideY) << i;
            }
        }
    }
}

TEST(HintCurve, SettersRefuseBadValues)
{
    CNoseHint nose;
    EXPECT_EQ(nose.SetAngle(10, false), 0) << "no points yet";
    MakeNose(nose);
    EXPECT_EQ(nose.SetAngle(50, false), 0);
    EXPECT_EQ(nose.SetAngle(-46, true), 0);
    EXPECT_EQ(nose.SetAngle(45, true), 1);
    EXPECT_EQ(nose.GetAngle(true), 45);
    EXPECT_EQ(nose.GetAngle(false), 0);
    EXPECT_EQ(nose.SetAngleRange(10, 10), 0);
    EXPECT_EQ(nose.SetAngleRange(-90, 90), 1);
    EXPECT_EQ(nose.SetTolerance(0), 0);
    EXPECT_EQ(nose.SetHandleSize(-1), 0);
    EXPECT_EQ(nose.GetTolerance(), 6);
    EXPECT_EQ(nose.GetHandleSize(), 2);
    // The selection: the colour is always taken, the index when it names a
    // point or drops the selection.
    EXPECT_EQ(nose.SetSelection(5, 0xff123456), 0);
    EXPECT_EQ(nose.GetSelectedPoint(), -1);
    EXPECT_EQ(nose.GetSelectionColor(), 0xff123456u);
    EXPECT_EQ(nose.SetSelection(2, 0xff0000ff), 1);
    EXPECT_EQ(nose.GetSelectedPoint(), 2);
    EXPECT_EQ(nose.SetSelection(-1, 0xff0000ff), 1);
    EXPECT_EQ(nose.GetSelectedPoint(), -1);
    EXPECT_EQ(nose.SetColor(0xff010203), CHint::kDefaultColor);
}

TEST(HintCurve, ViewRotationTurnsEachViewAboutItsOwnBox)
{
    CEarHint ear;
    MakeEar(ear);
    ASSERT_EQ(ear.SetAngleRange(-90, 90), 1);
    ASSERT_EQ(ear.SetAngle(90, false), 1);
    CVArray points;
    ASSERT_EQ(ear.GetTransformedPoints(points), 1);
    // Front box 10..30 x 20..60, centre (20, 40): a quarter turn takes
    // (x, y) to (cx - (cy - y), cy - (x - cx)). The side points' zeros do
    // not move the centre.
    const float front[4][2] = { { 0, 50 }, { 0, 30 }, { 40, 30 }, { 40, 50 } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[size_t(i)].x, front[i][0], 1e-3);
        EXPECT_NEAR(points[size_t(i)].y, front[i][1], 1e-3);
        EXPECT_EQ(points[size_t(i)].z, Point(ear, i).z);
    }
    EXPECT_EQ(points[5].z, 315) << "side untouched at side angle 0";
    // The side view about (315, 60) by -90: (z, w) goes to
    // (cz + (cw - w), cw + (z - cz)); point 5 (315, 30) to (345, 60).
    ASSERT_EQ(ear.SetAngle(-90, true), 1);
    ASSERT_EQ(ear.GetTransformedPoints(points), 1);
    EXPECT_NEAR(points[5].z, 345, 1e-3);
    EXPECT_NEAR(points[5].sideY, 60, 1e-3);
    // GetPoint gives the transformed point, GetPoints mode 1 heights.
    CVertex p;
    ASSERT_EQ(ear.GetPoint(5, p), 1);
    EXPECT_NEAR(p.z, 345, 1e-3);
    ASSERT_EQ(ear.GetPoints(points, 1, 0, 100), 1);
    EXPECT_NEAR(points[5].sideY, 40, 1e-3);
    EXPECT_NEAR(points[0].y, -50, 1e-3);
    ASSERT_EQ(ear.GetPoints(points, 0, 0, 100), 1);
    EXPECT_NEAR(points[5].sideY, 60, 1e-3);
    EXPECT_EQ(ear.GetPoint(9, p), 0);
}

TEST(HintCurve, HitTestKinds)
{
    CNoseHint nose;
    MakeNose(nose);
    const struct {
        int x, y;
        bool side;
        int kind, index;
    } cases[] = {
        { 130, 160, false, 1, 4 },  // the tip's exact position, inside the outline
        { 136, 166, false, 1, 4 },  // within the tolerance, bounds included
        { 137, 160, false, 2, -1 }, // just beyond it: inside the outline's box
        { 100, 130, false, 2, -1 }, // on the box's left edge
        { 159, 130, false, 2, -1 },
        { 160, 130, false, 0, -1 }, // the right edge is not inside
        { 130, 190, false, 1, 2 },
        { 99, 130, false, 0, -1 },
        { 220, 100, true, 1, 0 },
        { 220, 160, true, 0, -1 },  // point 3's side position is no candidate,
                                    // and the box's right edge is outside
        { 219, 160, true, 2, -1 },
        { 200, 160, true, 1, 4 },
        { 241, 150, true, 0, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.side ? " side" : " front"));
        int index = 99;
        EXPECT_EQ(nose.HitTest(c.x, c.y, c.side, index), c.kind);
        EXPECT_EQ(index, c.index);
    }
    CEarHint ear;
    MakeEar(ear);
    int index = 99;
    EXPECT_EQ(ear.HitTest(0, 0, false, index), 0) << "side points sit at (0, 0) in the front view";
    EXPECT_EQ(ear.HitTest(315, 91, true, index), 1);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(ear.HitTest(320, 60, true, index), 2);
    EXPECT_EQ(ear.HitTest(320, 60, false, index), 0);
}

TEST(HintCurve, PlainOutlineHitsInsideOnlyWithBothCornersInside)
{
    // The base outline is the polygon of all points: a 40 x 40 square.
    CHint square;
    auto points = std::make_unique<CVArray>();
    for (const auto& [x, y] : { std::pair { 0.f, 0.f }, { 40.f, 0.f }, { 40.f, 40.f }, { 0.f, 40.f } })
        points->Add(CVertex(x, y, 0, 0, 0, 0, 0, 0, 0));
    square.SetPointList(std::move(points));
    int index = 0;
    EXPECT_EQ(square.HitTest(20, 20, false, index), 2);
    EXPECT_EQ(square.HitTest(20, 8, false, index), 2);
    EXPECT_EQ(square.HitTest(20, 5, false, index), 0) << "the upper corner lies outside";
    EXPECT_EQ(square.HitTest(3, 3, false, index), 1);
    EXPECT_EQ(index, 0);
}

TEST(HintCurve, MoveIntoRectShiftsOrClamps)
{
    CNoseHint nose;
    MakeNose(nose);
    // The front box 100..160 x 100..190 fits into (120, 0, 400, 150) after
    // a shift of (+20, -40).
    ASSERT_EQ(nose.MoveIntoRect({ 120, 0, 400, 150 }, false), 1);
    EXPECT_EQ(Point(nose, 3).x, 120);
    EXPECT_EQ(Point(nose, 2).y, 150);
    EXPECT_EQ(Point(nose, 0).y, 60);
    EXPECT_EQ(Point(nose, 0).z, 220) << "the side view stays";
    // Too low for the box (90 high): every point is clamped.
    ASSERT_EQ(nose.MoveIntoRect({ 0, 0, 130, 80 }, false), 1);
    EXPECT_EQ(Point(nose, 1).x, 130);
    EXPECT_EQ(Point(nose, 2).y, 80);
    EXPECT_EQ(Point(nose, 3).x, 120);
    CNoseHint empty;
    EXPECT_EQ(empty.MoveIntoRect({ 0, 0, 10, 10 }, false), 0);
}

TEST(HintCurve, TranslateCopyAndSideOutline)
{
    CEarHint left, right;
    MakeEar(left);
    ASSERT_EQ(left.Translate(Delta(0, 0, 5, -5)), 1);
    EXPECT_EQ(Point(left, 6).z, 335);
    EXPECT_EQ(Point(left, 6).sideY, 45);
    right.InitFromRects({ 400, 20, 440, 60 }, { 0, 0, 30, 30 });
    ASSERT_EQ(left.SetAngle(20, true), 1);
    ASSERT_EQ(right.CopySideOutline(left), 1);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Point(right, i).z, Point(left, i).z);
        EXPECT_EQ(Point(right, i).sideY, Point(left, i).sideY);
    }
    EXPECT_EQ(Point(right, 0).x, 400) << "the front outline stays";
    EXPECT_EQ(right.GetSideAngle(), 20);

    CEarHint copy;
    left.SetSelection(3, 0xff0000ff);
    left.SetModified(0);
    copy.Copy(left);
    EXPECT_TRUE(copy.IsModified());
    EXPECT_EQ(copy.GetSelectedPoint(), 3);
    EXPECT_EQ(copy.GetSideAngle(), 20);
    EXPECT_NE(copy.GetPointList(), left.GetPointList()) << "own points";
    EXPECT_EQ(Point(copy, 6).z, 335);
    copy.Clear();
    EXPECT_FALSE(copy.IsSet());
    EXPECT_EQ(copy.GetSideAngle(), 0);
    EXPECT_EQ(right.CopySideOutline(copy), 0);
}

TEST(HintCurve, UpdateRegionCoversHandlesAndRoomToMove)
{
    CNoseHint nose;
    MakeNose(nose);
    nose.SetSelection(1, 0xff0000ff);
    // The view shows the 400 x 400 photo at half size.
    const CRect view { 10, 10, 210, 210 }, image { 0, 0, 400, 400 };
    CUpdateRegion point, whole;
    nose.GetUpdateRegion(1, 1, view, image, false, point);
    nose.GetUpdateRegion(2, 1, view, image, false, whole);
    ASSERT_FALSE(point.IsEmpty());
    // Every handle with its selected size (handle size 2 + 1) is inside.
    for (const auto& [px, py] : { std::pair { 130, 100 }, { 160, 160 }, { 130, 190 }, { 100, 160 }, { 130, 160 } }) {
        const int x = 10 + px / 2, y = 10 + py / 2;
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        for (int d : { -3, 3 }) {
            EXPECT_TRUE(point.Contains(x + d, y + d));
            EXPECT_TRUE(whole.Contains(x + d, y - d));
        }
    }
    // Room to drag: a point may go a good way beyond the outline, the whole
    // outline further; neither region leaves the view.
    EXPECT_TRUE(point.Contains(10 + 160 / 2 + 12, 10 + 160 / 2));
    const CRect p = point.Bounds(), w = whole.Bounds();
    EXPECT_LE(w.left, p.left);
    EXPECT_GE(w.right, p.right);
    EXPECT_GT(w.Width(), p.Width());
    EXPECT_GE(w.left, view.left);
    EXPECT_LE(w.bottom, view.bottom);
    CUpdateRegion none;
    CNoseHint().GetUpdateRegion(1, -1, view, image, false, none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(HintCurve, ShortPointListsAreRefused)
{
    // A damaged project may hold a nose of two points: nothing may read
    // past them.
    CNoseHint nose;
    auto points = std::make_unique<CVArray>();
    points->Add(CVertex(1, 2, 3, 4, 0, 0, 0, 0, 0));
    points->Add(CVertex(5, 6, 7, 8, 0, 0, 0, 0, 0));
    nose.SetPointList(std::move(points));
    int index = 0;
    CVArray out;
    float a, b, c, d;
    EXPECT_EQ(nose.HitTest(1, 2, false, index), 0);
    EXPECT_EQ(nose.GetPoints(out, 1, 100, 100), 0);
    EXPECT_EQ(nose.GetBounds(false, a, b, c, d), 0);
    EXPECT_EQ(nose.SetPointPosition(0, 1, 1, true), 0);
    EXPECT_EQ(nose.MovePoint(1, Delta(1, 1, 1, 1)), 0);
    EXPECT_EQ(nose.SetAngle(5, false), 0);
}
