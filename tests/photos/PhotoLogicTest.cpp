// SPDX-License-Identifier: GPL-3.0-or-later
// The photo dialog's rules without the dialog: sizes, the edit pipeline
// with its undo steps, the rotate slider, the resolution table and the compressor list.
#include <gtest/gtest.h>

#include "app/files/CCompressorChoice.h"
#include "app/photos/CPhotoEdit.h"
#include "app/photos/CPhotoFit.h"
#include "app/files/CResolutionTable.h"
#include "app/photos/CRotateSlider.h"
#include "face/CHeadFrame.h"
#include "video/CVideoCompressors.h"
#include "image/FitRect.h"
#include "image/qt/CBitmapLoader.h"
#include "tests/image/DibTestUtil.h"

TEST(PhotoFit, LoadedPhotosAndPreviewPanels)
{
    struct Case {
        int w, h, tw, th;
        bool resized;
    };
    const Case loaded[] = {
        {1600, 1200, 800, 600, true},
        {1000, 200, 1000, 200, false}, // 160 high is too flat; 1280 wide is not allowed
        {640, 480, 640, 480, false},
        {600, 1200, 300, 600, true},
        {300, 1200, 256, 1024, true},  // 150 wide is too narrow: 256 wide instead
        {200, 700, 200, 700, false},   // 171 wide too narrow, and 256 wide needs 896 rows
    };
    for (const Case& c : loaded) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        int tw = 0, th = 0;
        EXPECT_EQ(CPhotoFit::Target(c.w, c.h, tw, th), c.resized);
        EXPECT_EQ(tw, c.tw);
        EXPECT_EQ(th, c.th);
    }
    // A photo within 3 pixels of its target is not resampled.
    CKXDib photo(801, 600, 32);
    EXPECT_FALSE(CPhotoFit::Apply(photo));
    CKXDib big(1600, 1200, 32);
    EXPECT_TRUE(CPhotoFit::Apply(big));
    EXPECT_EQ(big.GetWidth(), 800);

    // Previews keep the picture's proportions in any panel.
    struct Panel {
        int w, h, pw, ph;
        CRect want;
    };
    const Panel panels[] = {
        {400, 100, 200, 200, {0, 75, 200, 125}},
        {150, 140, 200, 100, {46, 0, 153, 100}}, // not 200 x 186
        {100, 400, 200, 100, {87, 0, 112, 100}},
        {640, 480, 160, 120, {0, 0, 160, 120}},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h) + " in " + std::to_string(p.pw) + " x " +
                     std::to_string(p.ph));
        const CRect r = FitRect(CRect{0, 0, p.w, p.h}, CRect{0, 0, p.pw, p.ph});
        EXPECT_EQ(r, p.want);
        EXPECT_LE(r.Width(), p.pw);
        EXPECT_LE(r.Height(), p.ph);
    }
}

namespace {

// A photo whose pixels tell where they came from (see FillPositions).
CPhotoEdit Loaded(int w, int h)
{
    CKXDib photo(w, h, 32);
    FillPositions(photo, 7);
    CPhotoEdit edit;
    EXPECT_TRUE(edit.Load(std::move(photo)));
    return edit;
}

} // namespace

// What the user framed is what comes out, after a flip and a tilt too.
TEST(PhotoEdit, CropFollowsFlipAndTilt)
{
    // Framed far from the centre, so a tilt the wrong way shows.
    CPhotoEdit edit = Loaded(240, 200);
    CKXDib out;
    ASSERT_TRUE(edit.Result(out));
    EXPECT_EQ(out.GetWidth(), 240); // no frame: the whole photo

    edit.SetCrop({10, 20, 40, 50});
    ASSERT_TRUE(edit.Result(out));
    ASSERT_EQ(out.GetWidth(), 30);
    ASSERT_EQ(out.GetHeight(), 30);
    EXPECT_EQ(PixelAt(out, 0, 0), Bgra(20, 10, 7, 255));
    EXPECT_EQ(PixelAt(out, 29, 29), Bgra(49, 39, 7, 255));

    // Flipped: the same content, mirrored.
    edit.Flip();
    EXPECT_EQ(edit.Crop(), (CRect{200, 20, 230, 50}));
    ASSERT_TRUE(edit.Result(out));
    EXPECT_EQ(PixelAt(out, 0, 0), Bgra(20, 39, 7, 255));
    EXPECT_EQ(PixelAt(out, 29, 29), Bgra(49, 10, 7, 255));

    // Tilted: the frame's centre still shows what it showed (the middle of
    // the framed part, columns 24/25 and rows 34/35 of the photo as loaded).
    edit.Tilt(4.5);
    ASSERT_TRUE(edit.Result(out));
    ASSERT_EQ(out.GetWidth(), 30);
    ASSERT_EQ(out.GetHeight(), 30);
    const uint32_t centre = PixelAt(out, 15, 15);
    EXPECT_NEAR(int((centre >> 8) & 0xff), 24, 2);
    EXPECT_NEAR(int(centre & 0xff), 35, 2);
    EXPECT_EQ(centre >> 24, 255u);

    // Reset: the photo as loaded and no frame.
    edit.Reset();
    EXPECT_TRUE(edit.Crop().IsEmpty());
    EXPECT_EQ(PixelAt(edit.Photo(), 3, 4), Bgra(4, 3, 7, 255));

    // A frame outside the photo is clipped to it.
    edit.SetCrop({-5, 70, 20, 200});
    EXPECT_EQ(edit.Crop(), (CRect{0, 70, 20, 200}));
}

// The wand takes the uniform background around the seed and stops at the
// head; the brush paints background in a disc and along a stroke.
TEST(PhotoEdit, MagicWandAndBrush)
{
    CKXDib photo(40, 30, 32);
    photo.FillValue(Bgra(200, 180, 170, 255)); // a light wall
    for (int y = 8; y < 24; ++y)
        for (int x = 12; x < 28; ++x)
            SetPixel(photo, x, y, Bgra(60, 90, 160, 255)); // the head
    CPhotoEdit edit;
    ASSERT_TRUE(edit.Load(std::move(photo)));
    edit.MagicWand(1, 1);
    EXPECT_EQ(PixelAt(edit.Photo(), 1, 1), CPhotoEdit::kMask);
    EXPECT_EQ(PixelAt(edit.Photo(), 11, 15), CPhotoEdit::kMask);
    EXPECT_EQ(PixelAt(edit.Photo(), 12, 15), Bgra(60, 90, 160, 255));
    EXPECT_EQ(PixelAt(edit.Photo(), 20, 20), Bgra(60, 90, 160, 255));
    EXPECT_TRUE(edit.IsChanged());

    // Brush: diameter 6 around (20, 15) takes its neighbours but not a
    // pixel 4 away; a stroke masks every pixel on its way.
    edit.Brush(20, 15, 20, 15, 6);
    EXPECT_EQ(PixelAt(edit.Photo(), 20, 15), CPhotoEdit::kMask);
    EXPECT_EQ(PixelAt(edit.Photo(), 22, 15), CPhotoEdit::kMask);
    EXPECT_EQ(PixelAt(edit.Photo(), 24, 15), Bgra(60, 90, 160, 255));
    edit.Brush(13, 10, 26, 10, 1);
    for (int x = 13; x <= 26; ++x)
        EXPECT_EQ(PixelAt(edit.Photo(), x, 10), CPhotoEdit::kMask) << x;
    EXPECT_EQ(PixelAt(edit.Photo(), 20, 11), Bgra(60, 90, 160, 255));
    EXPECT_GT(CPhotoEdit::BrushDiameter(0), CPhotoEdit::BrushDiameter(1));
    EXPECT_GT(CPhotoEdit::BrushDiameter(1), CPhotoEdit::BrushDiameter(2));
}

TEST(RotateSlider, PositionsGiveAngles)
{
    using S = CRotateSlider;
    EXPECT_EQ(S::Maximum(S::Tilt), 90);
    EXPECT_EQ(S::Maximum(S::Warp), 20);
    EXPECT_DOUBLE_EQ(S::Angle(S::Tilt, S::Initial(S::Tilt)), 0.0);
    EXPECT_DOUBLE_EQ(S::Angle(S::Warp, S::Initial(S::Warp)), 0.0);
    EXPECT_NEAR(S::Angle(S::Tilt, 0), 4.5, 1e-9);
    EXPECT_NEAR(S::Angle(S::Tilt, 90), -4.5, 1e-9);
    EXPECT_DOUBLE_EQ(S::Angle(S::Warp, 0), -10.0);
    EXPECT_DOUBLE_EQ(S::Angle(S::Warp, 20), 10.0);
    int xs[4], ys[4];
    S::ControlPoints(10, 100, xs, ys);
    EXPECT_EQ(xs[0], 11);
    EXPECT_EQ(ys[1], 86);
    EXPECT_EQ(xs[3], 122);
    EXPECT_EQ(ys[3], 136);
}

TEST(SaveDialogs, ResolutionTableAndCompressors)
{
    ASSERT_EQ(CResolutionTable::Count(), 13);
    EXPECT_EQ(CResolutionTable::Text(4), "320 x 240");
    EXPECT_EQ(CResolutionTable::IndexFor(800, 600), 12);
    EXPECT_EQ(CResolutionTable::IndexFor(320, 240), 4);
    EXPECT_EQ(CResolutionTable::IndexFor(1024, 768), 12); // the nearest, not 40 x 30
    EXPECT_EQ(CResolutionTable::IndexFor(330, 250), 4);

    const auto options = CCompressorChoice::Options();
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options[0].fourcc, 0u);
    EXPECT_EQ(options[0].text, "Uncompressed");
    EXPECT_EQ(options[0].depths.back(), 24);
    EXPECT_EQ(CCompressorChoice::IndexFor(options, 0), 0);
    EXPECT_EQ(CCompressorChoice::IndexFor(options, CVideoCompressors::MakeFourCC("ZZZZ")), 0);
    for (size_t i = 1; i < options.size(); ++i) {
        SCOPED_TRACE(options[i].text);
        EXPECT_FALSE(options[i].depths.empty());
        // Letter case of the stored code does not matter.
        std::string code = CVideoCompressors::FourCCText(options[i].fourcc);
        for (char& c : code)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CCompressorChoice::IndexFor(options, CVideoCompressors::MakeFourCC(code.c_str())), int(i));
    }
    EXPECT_EQ(CCompressorChoice::CheckedQuality("0", 75), 75);
    EXPECT_EQ(CCompressorChoice::CheckedQuality("150", 75), 75);
    EXPECT_EQ(CCompressorChoice::CheckedQuality("1x", 75), 75);
    EXPECT_EQ(CCompressorChoice::CheckedQuality("100", 75), 100);
    EXPECT_EQ(CCompressorChoice::FrameRateIndex(25), 3);
    EXPECT_EQ(CCompressorChoice::FrameRateIndex(20), -1);
}

// Every edit is one step back and forth: a wand click, a brush stroke of
// many dabs, a frame drawn, a flip; a step that changed nothing is not
// kept, a new edit forgets what was undone, and a new photo starts afresh.
TEST(PhotoEdit, EveryStepUndoesAndRedoes)
{
    CKXDib photo(40, 30, 32);
    photo.FillValue(Bgra(200, 180, 170, 255));
    for (int y = 8; y < 24; ++y)
        for (int x = 12; x < 28; ++x)
            SetPixel(photo, x, y, Bgra(60, 90, 160, 255));
    CPhotoEdit edit;
    ASSERT_TRUE(edit.Load(std::move(photo)));
    EXPECT_FALSE(edit.CanUndo());
    const auto pixel = [&](int x, int y) { return PixelAt(edit.Photo(), x, y); };
    const uint32_t wall = pixel(1, 1), head = pixel(20, 15);

    edit.MagicWand(1, 1);
    edit.BeginStep(); // one stroke, three dabs
    edit.Brush(14, 10, 14, 10, 1);
    edit.Brush(14, 10, 20, 10, 1);
    edit.Brush(20, 10, 20, 12, 1);
    edit.EndStep();
    edit.BeginStep(); // a frame drawn in two moves
    edit.SetCrop({2, 2, 10, 10});
    edit.SetCrop({4, 4, 30, 26});
    edit.EndStep();
    edit.BeginStep(); // a click that changed nothing
    edit.EndStep();
    edit.Flip();

    struct State {
        uint32_t corner, stroke, stroked;
        CRect crop;
    };
    const auto now = [&] {
        // The stroke's pixels counted from the right after a flip.
        const bool flipped = pixel(39 - 20, 12) == CPhotoEdit::kMask && pixel(20, 12) != CPhotoEdit::kMask;
        const int x = flipped ? 39 - 20 : 20;
        return State{pixel(1, 1), pixel(x, 12), pixel(flipped ? 39 - 14 : 14, 10), edit.Crop()};
    };
    ASSERT_EQ(now().crop, (CRect{10, 4, 36, 26}));
    // Undo: the flip, the frame, the stroke (all its dabs), the wand.
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(now().crop, (CRect{4, 4, 30, 26}));
    EXPECT_EQ(pixel(20, 12), CPhotoEdit::kMask);
    ASSERT_TRUE(edit.Undo());
    EXPECT_TRUE(edit.Crop().IsEmpty());
    EXPECT_EQ(pixel(20, 12), CPhotoEdit::kMask);
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(pixel(20, 12), head);
    EXPECT_EQ(pixel(14, 10), head);
    EXPECT_EQ(pixel(1, 1), CPhotoEdit::kMask);
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(pixel(1, 1), wall);
    EXPECT_FALSE(edit.IsChanged());
    EXPECT_FALSE(edit.Undo());
    // Redo brings them back in order.
    ASSERT_TRUE(edit.Redo());
    EXPECT_EQ(pixel(1, 1), CPhotoEdit::kMask);
    ASSERT_TRUE(edit.Redo());
    EXPECT_EQ(pixel(20, 12), CPhotoEdit::kMask);
    EXPECT_TRUE(edit.CanRedo());
    // A new edit forgets the steps undone.
    edit.Brush(25, 20, 25, 20, 1);
    EXPECT_FALSE(edit.CanRedo());
    EXPECT_FALSE(edit.Redo());
    // Reset is a step too.
    edit.Reset();
    EXPECT_EQ(pixel(1, 1), wall);
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(pixel(25, 20), CPhotoEdit::kMask);

    // Only the last steps are kept.
    for (size_t i = 0; i < CPhotoEdit::kUndoSteps + 5; ++i)
        edit.Brush(12 + int(i % 16), 16 + int(i / 16), 12 + int(i % 16), 16 + int(i / 16), 1);
    size_t steps = 0;
    while (edit.Undo())
        ++steps;
    EXPECT_EQ(steps, CPhotoEdit::kUndoSteps);

    CKXDib another(20, 20, 32);
    another.FillValue(Bgra(10, 20, 30, 255));
    ASSERT_TRUE(edit.Load(std::move(another)));
    EXPECT_FALSE(edit.CanUndo());
    EXPECT_FALSE(edit.CanRedo());
}

// Remove background is one step: the head of a photo taken against a
// picture (the head scan's render over a wallpaper, see tests/data/SOURCES.md)
// is kept, the rest masked, and an empty frame becomes the one proposed
// around the head; Undo brings the photo back as it was.
TEST(PhotoEdit, RemoveBackgroundIsOneStepAndFramesTheHead)
{
    CKXDib photo;
    ASSERT_EQ(CBitmapLoader().Load(VT_TEST_DATA_DIR "/photos/lps_front_kite.jpg", &photo), 0);
    CPhotoEdit edit;
    ASSERT_TRUE(edit.Load(std::move(photo)));
    const uint32_t corner = PixelAt(edit.Photo(), 5, 5), face = PixelAt(edit.Photo(), 256, 200);
    ASSERT_TRUE(edit.RemoveBackground(CBackgroundRemover::View::Front));
    EXPECT_EQ(PixelAt(edit.Photo(), 5, 5) & 0xffffff, 0xff00ffu);
    EXPECT_EQ(PixelAt(edit.Photo(), 256, 200), face);
    const CRect frame = edit.Crop();
    ASSERT_FALSE(frame.IsEmpty());
    EXPECT_LT(frame.left, 120);
    EXPECT_GT(frame.right, 390);
    // Head and shoulders, as vtptool build and mask frame the same photo.
    const CHeadFrame::Head head = CHeadFrame::Find(edit.Photo());
    ASSERT_TRUE(head.Found());
    EXPECT_EQ(frame, CHeadFrame::Frame(head, edit.Photo().GetWidth(), edit.Photo().GetHeight()));
    EXPECT_GT(frame.bottom, head.neck + head.Height() / 2) << "the shoulders are in the frame";
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(PixelAt(edit.Photo(), 5, 5), corner);
    EXPECT_TRUE(edit.Crop().IsEmpty());
    EXPECT_FALSE(edit.CanUndo());

    // A frame the user drew is kept.
    edit.SetCrop({10, 10, 500, 500});
    ASSERT_TRUE(edit.RemoveBackground(CBackgroundRemover::View::Front));
    EXPECT_EQ(edit.Crop(), (CRect{10, 10, 500, 500}));

    // No head in a plain wall: nothing changes and no step is kept.
    CKXDib wall(300, 300, 32);
    wall.FillValue(Bgra(150, 170, 200, 255));
    ASSERT_TRUE(edit.Load(std::move(wall)));
    EXPECT_FALSE(edit.RemoveBackground(CBackgroundRemover::View::Side));
    EXPECT_FALSE(edit.CanUndo());
}
