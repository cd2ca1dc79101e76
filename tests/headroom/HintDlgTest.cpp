// SPDX-License-Identifier: GPL-3.0-or-later
// The hints dialog driven by control id and mouse: dragging inside the
// drag region, the left ear's side outline reaching the right ear, hair
// painting read back, switching an outline off and on, undo and redo,
// bands kept and clamped, photos too small for band sliders.

#include <gtest/gtest.h>

#include "app/hints/CHintDlg.h"
#include "skin/CTButton.h"
#include "app/hints/CHintView.h"
#include "image/CKXDib.h"
#include "skin/CTRootWnd.h"
#include "skin/CTSlider.h"
#include "tests/headroom/HeadRoomTestUtil.h"

namespace {

class HintDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_file = headtest::MakeContainer();
        ASSERT_TRUE(m_file);
        ASSERT_TRUE(headtest::ReadPhoto(headtest::DataPath("lps_front.png"), m_front));
        ASSERT_TRUE(headtest::ReadPhoto(headtest::DataPath("lps_profile_left.png"), m_side));
        m_dlg.SetPhotos(&m_front, &m_side);
    }
    void Make()
    {
        ASSERT_TRUE(m_dlg.CreateFace(m_file.get(), &m_root));
        m_root.SetContent(&m_dlg);
        m_root.resize(m_dlg.size());
        m_root.show();
    }
    void Command(int id) { m_dlg.OnTCommand(id, 0, nullptr); }
    QPoint ViewOf(CHintView& view, float x, float y)
    {
        QPoint out;
        EXPECT_TRUE(view.PhotoToView(QPoint(int(x), int(y)), out));
        return out;
    }

    std::unique_ptr<CXRFile> m_file;
    CKXDib m_front, m_side;
    CTRootWnd m_root;
    CHintDlg m_dlg;
};

} // namespace

TEST_F(HintDlgTest, DraggingANosePointStopsAtTheEdgeOfItsRegion)
{
    Make();
    m_dlg.SetPage(1);
    Command(CHintDlg::kNoseButton);
    ASSERT_TRUE(m_dlg.Nose().IsSet());
    CHintView& view = *m_dlg.View(false);
    CVertex tip;
    ASSERT_TRUE(m_dlg.Nose().GetPoint(4, tip));
    const QPoint start = ViewOf(view, tip.x, tip.y);
    headtest::Press(&view, Qt::LeftButton, start);
    ASSERT_TRUE(view.IsDragging());
    const QPoint inside = start + QPoint(3, 2);
    ASSERT_TRUE(view.DragRegion().Contains(inside.x(), inside.y()));
    headtest::Move(&view, inside);
    CVertex moved;
    ASSERT_TRUE(m_dlg.Nose().GetPoint(4, moved));
    EXPECT_NE(moved.x, tip.x);
    // Far outside the region nothing moves.
    headtest::Move(&view, QPoint(1, 1));
    CVertex outside;
    ASSERT_TRUE(m_dlg.Nose().GetPoint(4, outside));
    EXPECT_EQ(outside.x, moved.x);
    EXPECT_EQ(outside.y, moved.y);
    headtest::Release(&view, Qt::LeftButton, QPoint(1, 1));
    EXPECT_FALSE(view.IsDragging());
    EXPECT_EQ(m_dlg.Nose().GetSelectedPoint(), -1);

    // Undo puts the tip back, redo moves it again.
    ASSERT_TRUE(m_dlg.CanUndo());
    headtest::Key(&m_dlg, Qt::Key_Z, Qt::ControlModifier);
    CVertex undone;
    ASSERT_TRUE(m_dlg.Nose().GetPoint(4, undone));
    EXPECT_EQ(undone.x, tip.x);
    headtest::Key(&m_dlg, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    CVertex redone;
    ASSERT_TRUE(m_dlg.Nose().GetPoint(4, redone));
    EXPECT_EQ(redone.x, moved.x);
}

TEST_F(HintDlgTest, AWholeEarDraggedAcrossThePhotoFollowsThePointer)
{
    Make();
    m_dlg.SetPage(1);
    Command(CHintDlg::kLeftEarButton);
    ASSERT_TRUE(m_dlg.LeftEar().IsSet());
    CHintView& view = *m_dlg.View(false);
    // Grab the default outline inside its quadrilateral.
    CVertex a, c;
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(0, a));
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(2, c));
    const QPoint start = ViewOf(view, (a.x + c.x) / 2, (a.y + c.y) / 2);
    headtest::Press(&view, Qt::LeftButton, start);
    ASSERT_TRUE(view.IsDragging());
    // A third of the view inwards and a little down, in steps as a hand
    // moves: far beyond the outline's own area.
    const QPoint goal = start + QPoint(-view.width() / 3, 12);
    for (int step = 1; step <= 8; ++step)
        headtest::Move(&view, start + (goal - start) * step / 8);
    headtest::Release(&view, Qt::LeftButton, goal);
    CVertex moved;
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(0, moved));
    QPoint before, after;
    ASSERT_TRUE(view.PhotoToView(QPoint(int(a.x), int(a.y)), before));
    ASSERT_TRUE(view.PhotoToView(QPoint(int(moved.x), int(moved.y)), after));
    EXPECT_NEAR(after.x() - before.x(), goal.x() - start.x(), 2);
    EXPECT_NEAR(after.y() - before.y(), goal.y() - start.y(), 2);
}

TEST_F(HintDlgTest, ALeftEarEditInTheSideViewReachesTheRightEar)
{
    Make();
    m_dlg.SetPage(1);
    Command(CHintDlg::kRightEarButton);
    Command(CHintDlg::kLeftEarButton);
    ASSERT_TRUE(m_dlg.LeftEar().IsSet() && m_dlg.RightEar().IsSet());
    // Out of the nose's way: the nose is off.
    CHintView& view = *m_dlg.View(true);
    CVertex corner;
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(5, corner));
    const QPoint start = ViewOf(view, corner.z, corner.sideY);
    headtest::Press(&view, Qt::LeftButton, start);
    ASSERT_TRUE(view.IsDragging());
    headtest::Move(&view, start + QPoint(4, 3));
    headtest::Release(&view, Qt::LeftButton, start + QPoint(4, 3));
    CVertex left, right;
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(5, left));
    ASSERT_TRUE(m_dlg.RightEar().GetPoint(5, right));
    EXPECT_NE(left.z, corner.z);
    EXPECT_EQ(right.z, left.z);
    EXPECT_EQ(right.sideY, left.sideY);
}

TEST_F(HintDlgTest, SwitchingAnEarOffAndOnRestoresTheUsersOutline)
{
    Make();
    m_dlg.SetPage(1);
    Command(CHintDlg::kLeftEarButton);
    m_dlg.LeftEar().Translate(CVertex(-7, 5, 0, 0, 0, 0, 0, 0, 0));
    CVertex placed;
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(0, placed));
    Command(CHintDlg::kLeftEarButton);
    EXPECT_FALSE(m_dlg.LeftEar().IsSet());
    Command(CHintDlg::kLeftEarButton);
    CVertex back;
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(0, back));
    EXPECT_EQ(back.x, placed.x);
    EXPECT_EQ(back.y, placed.y);
}

TEST_F(HintDlgTest, AHairStrokeBecomesTheHairlineWhenHairModeEnds)
{
    Make();
    m_dlg.SetPage(2);
    CHintView& view = *m_dlg.View(false);
    ASSERT_TRUE(view.IsHairMode());
    EXPECT_FALSE(m_dlg.FrontHair().IsSet());
    const QPoint at = ViewOf(view, m_front.GetWidth() / 2.f, m_front.GetHeight() / 5.f);
    headtest::Press(&view, Qt::LeftButton, at);
    headtest::Release(&view, Qt::LeftButton, at);
    EXPECT_TRUE(view.IsMaskPainted());
    m_dlg.SetPage(1);
    EXPECT_FALSE(view.IsHairMode());
    EXPECT_TRUE(m_dlg.FrontHair().IsSet());
    // The side view was not painted: its hint stays empty and unmodified.
    EXPECT_FALSE(m_dlg.SideHair().IsSet());
    EXPECT_FALSE(m_dlg.SideHair().IsModified());
}

TEST_F(HintDlgTest, AStoredBandIsKeptAndAnOversizedBottomClamped)
{
    m_dlg.SetBands(12, 100000, 7, 100000);
    Make();
    EXPECT_EQ(m_dlg.FrontTop(), 12);
    EXPECT_EQ(m_dlg.FrontBottom(), m_front.GetHeight() - 1);
    EXPECT_EQ(m_dlg.SideTop(), 7);
    EXPECT_EQ(m_dlg.SideBottom(), m_side.GetHeight() - 1);
    // An unset band starts at the head's top.
    CTRootWnd root;
    CHintDlg fresh;
    fresh.SetPhotos(&m_front, &m_side);
    ASSERT_TRUE(fresh.CreateFace(m_file.get(), &root));
    EXPECT_GE(fresh.FrontTop(), 0);
}

TEST_F(HintDlgTest, TinyPhotosAndEqualSideBandsDivideByNothing)
{
    CKXDib tiny(1, 1, 32), flat(12, 1, 32);
    tiny.FillValue(0xff808080);
    flat.FillValue(0xff808080);
    CTRootWnd root;
    CHintDlg dlg;
    dlg.SetPhotos(&tiny, &flat);
    dlg.SetBands(0, 0, 0, 0);
    ASSERT_TRUE(dlg.CreateFace(m_file.get(), &root));
    ASSERT_TRUE(dlg.Control(CHintDlg::kFrontTop));
    EXPECT_FALSE(dlg.Control(CHintDlg::kFrontTop)->isEnabled());
    EXPECT_FALSE(dlg.Control(CHintDlg::kSideBottom)->isEnabled());
    // Side top equal to side bottom, then the side bottom at 0.
    dlg.OnTSliderChanged(0, dlg.Control(CHintDlg::kSideTop));
    dlg.OnTSliderChanged(0, dlg.Control(CHintDlg::kSideBottom));
    dlg.SetPage(2);
    ASSERT_TRUE(dlg.View(false)->IsHairMode());
    headtest::Press(dlg.View(false), Qt::LeftButton, QPoint(5, 5));
    dlg.SetPage(0);
    // A view with no room to show the photo maps nothing.
    CHintView view;
    view.SetPhoto(&m_front, false);
    view.resize(0, 0);
    QPoint out;
    EXPECT_FALSE(view.ViewToPhoto(QPoint(3, 3), out));
    EXPECT_FALSE(view.PhotoToView(QPoint(3, 3), out));
}

TEST_F(HintDlgTest, PagesShowTheirControlsAndOkEndsWithOne)
{
    Make();
    EXPECT_FALSE(m_dlg.Control(CHintDlg::kPrev)->isEnabled());
    EXPECT_TRUE(m_dlg.Control(CHintDlg::kFrontTop)->isVisible());
    EXPECT_FALSE(m_dlg.Control(CHintDlg::kNoseButton)->isVisible());
    Command(CHintDlg::kNext);
    EXPECT_EQ(m_dlg.Page(), 1);
    EXPECT_TRUE(m_dlg.Control(CHintDlg::kNoseButton)->isVisible());
    EXPECT_FALSE(m_dlg.Control(CHintDlg::kFrontTop)->isVisible());
    // Clicked to the last page, Next shows itself greyed (the click's hover
    // picture must not come back over the disabled one).
    auto* next = static_cast<CTButton*>(m_dlg.Control(CHintDlg::kNext));
    next->ClickSelf();
    EXPECT_EQ(m_dlg.Page(), 2);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(next->GetState() % CTButton::kStatesPerSet, int(CTButton::kDisabled));
    Command(CHintDlg::kThinCurve);
    Command(CHintDlg::kOK);
    EXPECT_EQ(m_dlg.Result(), 1);
    EXPECT_FALSE(m_dlg.View(false)->IsHairMode());
}

TEST_F(HintDlgTest, PlacingAutomaticallySetsTheNoseAndEarsAsOneUndoStep)
{
    Make();
    m_dlg.SetPage(1);
    Command(CHintDlg::kPlaceHints);
    ASSERT_TRUE(m_dlg.Nose().IsSet());
    ASSERT_TRUE(m_dlg.LeftEar().IsSet());
    ASSERT_TRUE(m_dlg.RightEar().IsSet());
    // On the bundled renders the nose tip lies where a hand puts it (front
    // 253, 206; side 120, 198), and the person's left ear on the photo's
    // right, where the dialog's own default outline puts it.
    CVertex tip, leftEar, rightEar;
    ASSERT_TRUE(m_dlg.Nose().GetPoint(4, tip));
    EXPECT_NEAR(tip.x, 253, 4);
    EXPECT_NEAR(tip.z, 120, 4);
    EXPECT_NEAR(tip.sideY, 198, 4);
    ASSERT_TRUE(m_dlg.LeftEar().GetPoint(0, leftEar));
    ASSERT_TRUE(m_dlg.RightEar().GetPoint(0, rightEar));
    EXPECT_GT(leftEar.x, tip.x);
    EXPECT_LT(rightEar.x, tip.x);
    // One Ctrl+Z takes all three back.
    EXPECT_TRUE(m_dlg.Undo());
    EXPECT_FALSE(m_dlg.Nose().IsSet());
    EXPECT_FALSE(m_dlg.LeftEar().IsSet());
    EXPECT_FALSE(m_dlg.RightEar().IsSet());
}
