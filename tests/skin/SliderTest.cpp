// SPDX-License-Identifier: GPL-3.0-or-later
// Sliders (straight and along a curve), progress bars and the animated
// progress display.

#include <gtest/gtest.h>

#include "skin/CTProgress.h"
#include "skin/CTRootWnd.h"
#include "skin/CTSlider.h"
#include "skin/CTVTProgress.h"
#include "tests/skin/SkinTestUtil.h"

using namespace skintest;

namespace {

// Each colour belongs to one picture only, so a pixel read from a composed picture shows which
// picture drew it.
constexpr uint32_t kTrack = 0xFF303030, kKnob = 0xFFFF0000, kBar = 0xFF00FF00, kEmpty = 0xFF000040;

// Frame i of the animated display is solid, red 8 * i.
uint32_t FrameColour(int i)
{
    // The blue 0x10 keeps frame 0 from being plain opaque black. The red of the last frame, 8 * 26
    // = 208, still fits in its byte, so all 27 frames differ.
    return 0xFF000000u | uint32_t(8 * i) << 16 | 0x10;
}

// Each test gets its own container and its own shown 200 x 150 root, holding a room that records
// notifications. The player hears every sound from the moment it is constructed. Members are
// destroyed in reverse order, so the player goes first and the container outlives the windows made
// from it.
class Sliders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The records below keep a 1 x 1 rect, but the tests expect the window to take its
        // pictures' size: 110 x 20 for the slider.
        WriteSolidPng("track.png", 110, 20, kTrack);
        WriteSolidPng("knob.png", 10, 8, kKnob);
        // The bar's background is transparent in its two leftmost columns.
        WritePng("barbg.png", 100, 10, [](int x, int) { return x < 2 ? 0x00000040u : kEmpty; });
        WriteSolidPng("bar.png", 100, 10, kBar);
        WriteSolidPng("tallbg.png", 10, 50, kEmpty);
        WriteSolidPng("tallbar.png", 10, 50, kBar);
        WriteSolidPng("sliderroom.png", 200, 150, 0xFF101010);
        std::string manifest =
            "dib RoomBg  stored file=sliderroom.png\n"
            "dib Track   stored file=track.png\n"
            "dib Knob    stored file=knob.png\n"
            "dib BarBg   stored file=barbg.png\n"
            "dib BarPic  stored file=bar.png\n"
            "dib TallBg  stored file=tallbg.png\n"
            "dib TallBar stored file=tallbar.png\n"
            "wnd Room    stored rect=0,0,1,1 images=RoomBg\n"
            "wnd Slider  stored rect=5,40,1,1 images=Track,Knob sounds=WAV_GRAB\n"
            "wnd Bar     stored rect=5,80,1,1 images=BarBg,BarPic sounds=WAV_RUN,WAV_DONE\n"
            "wnd Tall    stored rect=150,5,1,1 images=TallBg,TallBar\n";
        std::string frames;
        // Frames F0 to F26, listed in order as the images of the one Anim record.
        for (int i = 0; i <= 26; ++i) {
            const std::string name = "F" + std::to_string(i);
            WriteSolidPng(name + ".png", 6, 4, FrameColour(i));
            manifest += "dib " + name + " stored file=" + name + ".png\n";
            frames += (i ? "," : "") + name;
        }
        manifest += "wnd Anim stored rect=120,100,6,4 images=" + frames + "\n";
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(Compile("sliders", manifest, file));
        // The root is sized and shown before the room is created inside it.
        root.resize(200, 150);
        root.show();
        ASSERT_EQ(room.Create(&file, "Room", CTWnd::kVisible, &root), CTWnd::kOk);
        root.SetContent(&room);
    }

    // Reads the window's own composed picture, top-down, in its local pixels.
    uint32_t Composed(CTBackWnd& w, int x, int y) { return Pixel(*w.Composed(), x, y); }

    CXRFile file;
    CTRootWnd root;
    RecordingRoom room;
    RecordingPlayer sounds;
};

} // namespace

TEST_F(Sliders, StraightSliderMapsTheTrackOntoTheRange)
{
    CTSlider slider;
    ASSERT_EQ(slider.Create(&file, "Slider", CTWnd::kVisible, &room), CTWnd::kOk);
    EXPECT_EQ(slider.size(), QSize(110, 20));
    // Layout 4 is rejected, and so is a negative margin. Margins of 55 + 55 use all 110 pixels and
    // leave no track.
    EXPECT_EQ(slider.SetLayout(4, QMargins(5, 0, 5, 0)), CTWnd::kBadArgument);
    EXPECT_EQ(slider.SetLayout(0, QMargins(-1, 0, 5, 0)), CTWnd::kBadArgument);
    EXPECT_EQ(slider.SetLayout(0, QMargins(55, 0, 55, 0)), CTWnd::kBadArgument);
    EXPECT_EQ(slider.SetRange(5, 5), CTWnd::kBadArgument);
    EXPECT_EQ(slider.SetRange(-1, 5), CTWnd::kBadArgument);

    // Track: 110 - 5 - 5 - knob 10 = 90 pixels for a span of 90.
    ASSERT_EQ(slider.SetLayout(0, QMargins(5, 6, 5, 0)), CTWnd::kOk);
    // Pos 0 puts the knob at the left margin, 5, and at the top margin, 6.
    ASSERT_EQ(slider.SetRange(0, 90), CTWnd::kOk);
    EXPECT_EQ(slider.GetPos(), 0);
    EXPECT_EQ(slider.KnobRect(), QRect(5, 6, 10, 8));
    EXPECT_EQ(Composed(slider, 5, 6), kKnob);
    EXPECT_EQ(Composed(slider, 4, 6), kTrack);
    EXPECT_EQ(slider.SetPos(91, true), CTWnd::kBadArgument);
    ASSERT_EQ(slider.SetPos(90, true), CTWnd::kOk);
    EXPECT_EQ(slider.KnobRect().left(), 95);
    EXPECT_EQ(slider.GetPos(), 90);
    // At pos 90 the knob spans 95..104 across and 6..13 down, so (104, 13) is its last pixel.
    EXPECT_EQ(Composed(slider, 104, 13), kKnob);
    EXPECT_EQ(Composed(slider, 5, 6), kTrack);
    // The slider sits at (5, 40) in the room, so its pixels appear shifted by that much in the
    // room's picture.
    EXPECT_EQ(Pixel(*room.Composed(), 5 + 104, 40 + 13), kKnob);

    // An offset range: the same track now reads 10 to 40.
    ASSERT_EQ(slider.SetRange(10, 40), CTWnd::kOk);
    EXPECT_EQ(slider.GetMax(), 40);
    ASSERT_EQ(slider.SetPos(25, false), CTWnd::kOk);
    // Range 10..40 spreads 30 units over 90 pixels, 3 pixels each. Pos 25 gives 15 * 3 = 45 past
    // the margin.
    EXPECT_EQ(slider.KnobRect().left(), 5 + 45);
    EXPECT_EQ(slider.GetPos(), 25);

    // Dragging the knob moves it along the track only, within it.
    Mouse(&slider, QEvent::MouseButtonPress, QPoint(52, 8));
    ASSERT_TRUE(slider.IsDragging());
    Mouse(&slider, QEvent::MouseMove, QPoint(72, 30));
    // Moving 20 pixels right gives left 70. The cursor's y of 30 is ignored and the knob stays on
    // row 6.
    EXPECT_EQ(slider.KnobRect().topLeft(), QPoint(70, 6));
    EXPECT_EQ(room.sliderChanges, 1);
    // Far past the track, the knob stops at 95 and the position at the maximum, 40.
    Mouse(&slider, QEvent::MouseMove, QPoint(500, 8));
    EXPECT_EQ(slider.KnobRect().left(), 95);
    EXPECT_EQ(slider.GetPos(), 40);
    Mouse(&slider, QEvent::MouseButtonRelease, QPoint(500, 8));
    EXPECT_FALSE(slider.IsDragging());
    // The grab sound loops while the knob is held and stops on release.
    EXPECT_EQ(sounds.log, "play WAV_GRAB loop;stop WAV_GRAB;");
    // Pressing beside the knob does nothing.
    Mouse(&slider, QEvent::MouseButtonPress, QPoint(10, 8));
    EXPECT_FALSE(slider.IsDragging());
}

TEST_F(Sliders, CurvedSliderFollowsTheBezierCurve)
{
    CTSlider slider;
    ASSERT_EQ(slider.Create(&file, "Slider", CTWnd::kVisible, &room), CTWnd::kOk);
    // Degree-2 check at t = 0.5: 0.25*0 + 0.5*10 + 0.25*20 = 10. The next gives 0.25 * 10 = 2.5.
    // At t = 1 the curve ends on its last point, 7.
    EXPECT_DOUBLE_EQ(slider.EvalBezier({ 0, 10, 20 }, 2, 0.5), 10);
    EXPECT_DOUBLE_EQ(slider.EvalBezier({ 0, 0, 10 }, 2, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(slider.EvalBezier({ 4, 8, 1, 7 }, 3, 1.0), 7);

    // Control points in the room's coordinates; the slider sits at (5, 40).
    slider.SetControlPoints({ { 10, 50 }, { 55, 20 }, { 100, 50 } });
    ASSERT_EQ(slider.SetLayout(CTSlider::kHorizontalCurve, QMargins(5, 0, 5, 0)), CTWnd::kOk);
    const std::vector<QPoint>& curve = slider.Curve();
    // 91 points, one for each track pixel from 5 to 95 inclusive.
    ASSERT_EQ(curve.size(), 91u);  // one point per track pixel, 5 to 95
    // Room point (10, 50) minus the slider's (5, 40) gives (5, 10).
    EXPECT_EQ(curve.front(), QPoint(5, 10));
    // At t = 0.5 the room y is 0.25*50 + 0.5*20 + 0.25*50 = 35, which is -5 in slider coordinates.
    // So the knob may rise above the window's top.
    EXPECT_EQ(curve[45], QPoint(50, -5));
    EXPECT_EQ(curve.back(), QPoint(95, 10));
    EXPECT_EQ(slider.KnobRect().topLeft(), QPoint(5, 10));

    ASSERT_EQ(slider.SetRange(0, 90), CTWnd::kOk);
    ASSERT_EQ(slider.SetPos(45, true), CTWnd::kOk);
    EXPECT_EQ(slider.KnobRect().topLeft(), QPoint(50, -5));
    EXPECT_EQ(slider.GetPos(), 45);

    // Dragging picks the curve point under the cursor's track position.
    Mouse(&slider, QEvent::MouseButtonPress, QPoint(51, 0));
    // Moving 45 pixels right reaches the track's end. The y of 40 does not pull the knob off the
    // curve.
    Mouse(&slider, QEvent::MouseMove, QPoint(51 + 45, 40));
    EXPECT_EQ(slider.KnobRect().topLeft(), curve.back());
    EXPECT_EQ(slider.GetPos(), 90);
    Mouse(&slider, QEvent::MouseButtonRelease, QPoint(51 + 45, 40));

    struct Case {
        const char* what;
        std::vector<QPoint> points;
        QMargins margins;
    };
    // SetLayout accepts both cases yet builds no curve. The second leaves 110 - 50 - 50 - 10 = 0
    // pixels of track.
    const Case cases[] = {
        { "two control points", { { 10, 50 }, { 100, 50 } }, QMargins(5, 0, 5, 0) },
        { "a track of one pixel", { { 10, 50 }, { 55, 20 }, { 100, 50 } }, QMargins(50, 0, 50, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTSlider other;
        ASSERT_EQ(other.Create(&file, "Slider", CTWnd::kVisible, &room), CTWnd::kOk);
        other.SetControlPoints(c.points);
        EXPECT_EQ(other.SetLayout(CTSlider::kHorizontalCurve, c.margins), CTWnd::kOk);
        EXPECT_TRUE(other.Curve().empty());
    }
}

TEST_F(Sliders, ProgressBarFillsItsShareOfTheRange)
{
    CTProgress bar;
    ASSERT_EQ(bar.Create(&file, "Bar", CTWnd::kVisible, &room), CTWnd::kOk);
    // The window is shaped like the visible pixels of its background.
    EXPECT_FALSE(bar.mask().contains(QPoint(1, 5)));
    EXPECT_TRUE(bar.mask().contains(QPoint(2, 5)));

    int previous = -1;
    // Setting a position with the sound flag starts the looping run sound.
    ASSERT_EQ(bar.SetPos(0, true, &previous), CTWnd::kOk);
    EXPECT_EQ(sounds.log, "play WAV_RUN loop;");
    // The default range ends at 100.
    EXPECT_EQ(bar.SetPos(101, true), CTWnd::kBadArgument);
    ASSERT_EQ(bar.SetPos(50, true, &previous), CTWnd::kOk);
    EXPECT_EQ(previous, 0);
    // Half of 100 pixels: columns 0..49 show the bar.
    EXPECT_EQ(Composed(bar, 49, 5), kBar);
    EXPECT_EQ(Composed(bar, 50, 5), kEmpty);
    EXPECT_EQ(Pixel(*room.Composed(), 5 + 49, 80 + 5), kBar);

    ASSERT_EQ(bar.SetStep(30, false), CTWnd::kOk);
    bar.StepIt(true);
    EXPECT_EQ(bar.GetPos(), 80);
    EXPECT_EQ(Composed(bar, 79, 5), kBar);
    // 80 + 30 is clamped to 100. Reaching the end stops the run sound and plays the done sound
    // once; a further step at the end plays nothing.
    bar.StepIt(true, &previous);
    EXPECT_EQ(previous, 80);
    EXPECT_EQ(bar.GetPos(), 100);
    EXPECT_EQ(sounds.log, "play WAV_RUN loop;stop WAV_RUN;play WAV_DONE;");
    bar.StepIt(true);
    EXPECT_EQ(sounds.log, "play WAV_RUN loop;stop WAV_RUN;play WAV_DONE;");

    // A new range keeps the bar's share; a range away from 0 starts empty.
    int oldMin = -1, oldMax = -1;
    EXPECT_EQ(bar.SetRange(7, 7), CTWnd::kBadArgument);
    ASSERT_EQ(bar.SetPos(25, false), CTWnd::kOk);
    // 25 of 100 becomes 50 of 200, the same share.
    ASSERT_EQ(bar.SetRange(0, 200, &oldMin, &oldMax), CTWnd::kOk);
    EXPECT_EQ(oldMax, 100);
    EXPECT_EQ(bar.GetPos(), 50);
    ASSERT_EQ(bar.SetRange(100, 200), CTWnd::kOk);
    ASSERT_EQ(bar.SetPos(100, false, nullptr, true), CTWnd::kOk);
    // At the range's minimum, 100, the bar is empty.
    EXPECT_EQ(Composed(bar, 2, 5), kEmpty);
    // 125 in 100..200 is a quarter, so columns 0..24 are filled.
    ASSERT_EQ(bar.OffsetPos(25, false), CTWnd::kOk);
    EXPECT_EQ(Composed(bar, 24, 5), kBar);
    EXPECT_EQ(Composed(bar, 25, 5), kEmpty);
    // 125 + 100 = 225 is past 200.
    EXPECT_EQ(bar.OffsetPos(100, false), CTWnd::kBadArgument);

    // The bar picture sits at its offset.
    EXPECT_EQ(bar.SetBarOffset(QPoint(100, 0), false), CTWnd::kBadArgument);
    ASSERT_EQ(bar.SetBarOffset(QPoint(10, 0), false), CTWnd::kOk);
    EXPECT_EQ(Composed(bar, 9, 5), kEmpty);
    EXPECT_EQ(Composed(bar, 10, 5), kBar);

    sounds.log.clear();
    bar.hide();
    // Hiding the bar stops the run sound, which is still playing.
    EXPECT_EQ(sounds.log, "stop WAV_RUN;");
}

TEST_F(Sliders, TallProgressBarFillsUpwards)
{
    CTProgress bar;
    ASSERT_EQ(bar.Create(&file, "Tall", CTWnd::kVisible, &room), CTWnd::kOk);
    ASSERT_EQ(bar.SetPos(25, true), CTWnd::kOk);
    // 50 * 25 / 100 = 12.5, rounded to 13 rows from the bottom.
    EXPECT_EQ(Composed(bar, 5, 49), kBar);
    EXPECT_EQ(Composed(bar, 5, 37), kBar);
    EXPECT_EQ(Composed(bar, 5, 36), kEmpty);
}

TEST_F(Sliders, AnimatedProgressOpensFollowsThePositionAndCloses)
{
    CTVTProgress anim;
    ASSERT_EQ(anim.Create(&file, "Anim", CTWnd::kVisible, &room), CTWnd::kOk);
    EXPECT_EQ(anim.size(), QSize(6, 4));
    // Before Open the display is fully transparent.
    EXPECT_EQ(Composed(anim, 0, 0), 0u);

    anim.Open();
    EXPECT_EQ(anim.GetPhase(), CTVTProgress::kOpen);
    // Open shows frame 7. Positions then map onto frames 7..26, a span of 19.
    EXPECT_EQ(anim.LastFrame(), 7);
    EXPECT_EQ(Composed(anim, 0, 0), FrameColour(7));
    EXPECT_TRUE(root.isEnabled());

    // 7 + 50 * 19 / 100 = 16.5, rounded to 17.
    ASSERT_EQ(anim.SetPos(50, true), CTWnd::kOk);
    EXPECT_EQ(anim.LastFrame(), 17);
    EXPECT_EQ(Composed(anim, 0, 0), FrameColour(17));
    // The display sits at (120, 100) in the room.
    EXPECT_EQ(Pixel(*room.Composed(), 121, 101), FrameColour(17));
    ASSERT_EQ(anim.SetPos(100, true), CTWnd::kOk);
    EXPECT_EQ(anim.LastFrame(), 26);

    anim.hide();
    EXPECT_EQ(anim.GetPhase(), CTVTProgress::kIdle);
    // Hiding returns the display to idle, sets the last frame to 1 and clears the picture again.
    EXPECT_EQ(anim.LastFrame(), 1);
    EXPECT_EQ(Composed(anim, 0, 0), 0u);
    EXPECT_TRUE(root.isEnabled());
}
