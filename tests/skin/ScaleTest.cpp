// SPDX-License-Identifier: GPL-3.0-or-later
// Skinned windows at a device pixel ratio: pictures hold device pixels,
// geometry stays logical, and a window composed piece by piece shows what
// it shows composed at once, at fractional ratios too.

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <fstream>
#include <random>

#include "container/CKXFont.h"
#include "skin/CSkinScale.h"
#include "skin/CTBackWnd.h"
#include "skin/CTButton.h"
#include "skin/CTRootWnd.h"
#include "skin/CTStatic.h"
#include "skin/SkinResources.h"
#include "tests/skin/SkinTestUtil.h"

using namespace skintest;

namespace {

const double kRatios[] = { 1.0, 1.25, 1.5, 2.0, 3.0 };

// A picture of w x h logical pixels at scale s, every device pixel its own
// colour (alpha from alphaLow up).
std::unique_ptr<CKXDib> Noise(int w, int h, double s, unsigned seed, int alphaLow)
{
    const QSize device = CSkinScale::ToDevice(QSize(w, h), s);
    auto dib = std::make_unique<CKXDib>(device.width(), device.height(), 32);
    std::mt19937 random(seed);
    for (int y = 0; y < device.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dib->GetRow(y));
        for (int x = 0; x < device.width(); ++x)
            row[x] = uint32_t(alphaLow + int(random() % unsigned(256 - alphaLow))) << 24 | (random() & 0xffffffu);
    }
    dib->SetScale(s);
    return dib;
}

bool SamePixels(const CKXDib& a, const CKXDib& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (Pixel(a, x, y) != Pixel(b, x, y)) {
                ADD_FAILURE() << "first difference at device pixel " << x << "," << y;
                return false;
            }
        }
    }
    return true;
}

// Compiles a manifest with or without the double-size drawings.
bool CompileWith(const std::string& name, const std::string& manifest, bool doubleSize, CXRFile& file)
{
    const std::string manifestPath = Scratch(name + ".txt");
    std::ofstream(manifestPath, std::ios::binary | std::ios::trunc) << manifest;
    const std::string command = std::string(VT_BINARY_DIR) + "/tools/xrfc/xrfc " + (doubleSize ? "" : "--single-size ")
        + "'" + manifestPath + "' '" + Scratch(name + ".xrf") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && file.Open(Scratch(name + ".xrf")) == CXRFile::Ok;
}

void WriteSvg(const std::string& file, int w, int h)
{
    std::ofstream(Scratch(file), std::ios::binary | std::ios::trunc)
        << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "' viewBox='0 0 " << w
        << " " << h << "'><rect width='" << w << "' height='" << h << "' fill='#27303f'/>"
        << "<circle cx='" << w / 2.0 << "' cy='" << h / 2.0 << "' r='" << std::min(w, h) / 2.5
        << "' fill='#4cc2a8'/></svg>";
}

// A skin of a 60 x 40 room drawn in SVG, a button and a label, plus extra
// manifest lines.
bool CompileRoomSkin(const std::string& name, const std::string& extra, CXRFile& file)
{
    WriteSvg("room.svg", 60, 40);
    WriteSvg("button.svg", 16, 10);
    return CompileWith(name,
                       "dib  RoomPic  stored file=room.svg width=60 height=40\n"
                       "dib  ButtonN  stored file=button.svg width=16 height=10\n"
                       "wnd  Room     stored rect=0,0,1,1 images=RoomPic\n"
                       "wnd  Button   stored rect=30,20,16,10 images=ButtonN\n"
                       "font Font     stored face=\"DejaVu Sans\" height=-12 weight=400 color=0xFFE8EDF4 shadow=0\n"
                       "wnd  Label    stored text=\"Move the head\" rect=4,4,50,14 images=Font\n"
                           + extra,
                       true, file);
}

// The container's "Room" record (60 x 40) as the content of a shown root.
struct ShownRoom {
    CTRootWnd root;
    CTBackWnd room;
    bool Make(CXRFile& file)
    {
        root.resize(60, 40);
        root.show();
        if (room.Create(&file, "Room", CTWnd::kVisible, &root) != CTWnd::kOk)
            return false;
        root.SetContent(&room);
        return true;
    }
};

} // namespace

TEST(SkinScale, NeighbouringRectanglesShareTheirDeviceEdges)
{
    const int cuts[] = { 0, 3, 7, 8, 13, 21, 40 };
    for (double s : kRatios) {
        SCOPED_TRACE(s);
        for (size_t i = 0; i + 2 < std::size(cuts); ++i) {
            const QRect a = CSkinScale::ToDevice(QRect(cuts[i], 2, cuts[i + 1] - cuts[i], 5), s);
            const QRect b = CSkinScale::ToDevice(QRect(cuts[i + 1], 2, cuts[i + 2] - cuts[i + 1], 5), s);
            EXPECT_EQ(a.right() + 1, b.left());
            EXPECT_EQ(a.top(), b.top());
            EXPECT_EQ(a.height(), b.height());
            const QRect logical(cuts[i], 2, cuts[i + 1] - cuts[i], 5);
            EXPECT_TRUE(CSkinScale::ToLogical(a, s).contains(logical));
        }
        EXPECT_EQ(CSkinScale::ToDevice(QRect(0, 0, 40, 30), s).size(), QSize(int(std::lround(40 * s)), int(std::lround(30 * s))));
    }
}

TEST(SkinScale, ComposingPieceByPieceGivesTheSamePictureAsAtOnce)
{
    for (double s : kRatios) {
        SCOPED_TRACE(s);
        const QSize size(40, 30);
        const QSize device = CSkinScale::ToDevice(size, s);
        auto background = Noise(40, 30, s, 1, 255);
        // A child at the same scale, half transparent; one drawn at 1x.
        auto child = Noise(10, 9, s, 2, 0);
        auto plain = Noise(6, 5, 1.0, 3, 255);
        plain->SetBlendMode(0);
        const QPoint childAt(5, 7), plainAt(20, 3);
        const auto compose = [&](CKXDib& target, const QRect& part) {
            CSkinScale::Draw(*background, target, part, QPoint(0, 0), false);
            CSkinScale::Compose(*child, target, part & QRect(childAt, QSize(10, 9)), childAt);
            CSkinScale::Compose(*plain, target, part & QRect(plainAt, QSize(6, 5)), plainAt);
        };
        CKXDib whole(device.width(), device.height(), 32), pieces(device.width(), device.height(), 32);
        whole.SetScale(s);
        pieces.SetScale(s);
        compose(whole, QRect(QPoint(0, 0), size));
        // Strips of 1 to 3 pixels across, then a few rectangles over them.
        for (int x = 0, w = 1; x < size.width(); x += w, w = w % 3 + 1)
            compose(pieces, QRect(x, 0, w, size.height()));
        for (const QRect& r : { QRect(4, 6, 9, 2), QRect(19, 2, 3, 7), QRect(0, 29, 40, 1) })
            compose(pieces, r);
        EXPECT_TRUE(SamePixels(whole, pieces));
        // The 1x picture fills its logical place, each pixel enlarged.
        const uint32_t inside = Pixel(*plain, 2, 3);
        const QRect place = CSkinScale::ToDevice(QRect(plainAt + QPoint(2, 3), QSize(1, 1)), s);
        EXPECT_EQ(Pixel(whole, place.center().x(), place.center().y()), inside);
    }
}

TEST(SkinScale, PicturesComeFromTheDoubleSizeDrawingOrAreEnlarged)
{
    WriteSvg("scaled.svg", 10, 6);
    WriteSolidPng("flat.png", 4, 3, 0xFF102030);
    const std::string manifest = "dib Drawn stored file=scaled.svg width=10 height=6\n"
                                 "dib Flat  stored file=flat.png\n";
    CXRFile both, single;
    ASSERT_TRUE(CompileWith("scaled2", manifest, true, both));
    ASSERT_TRUE(CompileWith("scaled1", manifest, false, single));
    ASSERT_NE(LoadSkinBitmap(&both, DoubleSizeName("Drawn")), nullptr);
    EXPECT_EQ(LoadSkinBitmap(&single, DoubleSizeName("Drawn")), nullptr);
    EXPECT_EQ(LoadSkinBitmap(&both, DoubleSizeName("Flat")), nullptr);  // a PNG keeps its one size
    for (CXRFile* file : { &both, &single }) {
        for (double s : kRatios) {
            SCOPED_TRACE(s);
            const auto drawn = LoadSkinBitmap(file, "Drawn", s);
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(drawn->GetWidth(), int(std::lround(10 * s)));
            EXPECT_EQ(drawn->GetHeight(), int(std::lround(6 * s)));
            EXPECT_EQ(drawn->GetScale(), s);
            EXPECT_EQ(CSkinScale::LogicalSize(*drawn), QSize(10, 6));
            const auto flat = LoadSkinBitmap(file, "Flat", s);
            ASSERT_NE(flat, nullptr);
            EXPECT_EQ(CSkinScale::LogicalSize(*flat), QSize(4, 3));
            EXPECT_EQ(Pixel(*flat, flat->GetWidth() / 2, flat->GetHeight() / 2), 0xFF102030u);
        }
    }
    // At 2x the picture is the drawing itself: the circle's rim is smooth,
    // not pairs of equal pixels.
    const auto twice = LoadSkinBitmap(&both, "Drawn", 2.0);
    const auto enlarged = LoadSkinBitmap(&single, "Drawn", 2.0);
    const auto twiceDrawn = LoadSkinBitmap(&both, DoubleSizeName("Drawn"));
    ASSERT_TRUE(twice && enlarged && twiceDrawn);
    EXPECT_TRUE(SamePixels(*twice, *twiceDrawn));
}

TEST(SkinScale, WindowsKeepTheirLogicalGeometryAtTheScreensRatio)
{
    CXRFile file;
    ASSERT_TRUE(CompileRoomSkin("scaledroom", "", file));
    ShownRoom shown;
    ASSERT_TRUE(shown.Make(file));
    CTBackWnd& room = shown.room;
    const double r = room.window()->devicePixelRatioF();
    EXPECT_EQ(room.SkinScale(), r);
    EXPECT_EQ(room.size(), QSize(60, 40));
    ASSERT_NE(room.Composed(), nullptr);
    EXPECT_EQ(room.Composed()->GetScale(), r);
    EXPECT_EQ(QSize(room.Composed()->GetWidth(), room.Composed()->GetHeight()), CSkinScale::ToDevice(QSize(60, 40), r));

    CTButton button;
    ASSERT_EQ(button.Create(&file, "Button", CTWnd::kVisible, &room, 1, false), CTButton::kOk);
    EXPECT_EQ(button.geometry(), QRect(30, 20, 16, 10));
    CTStatic label;
    ASSERT_EQ(label.Create(&file, "Label", CTWnd::kVisible, &room), CTWnd::kOk);
    label.FitToText(false);
    EXPECT_EQ(label.size(), CTStatic::TextSize(*label.Font(), "Move the head", -1, r));
    EXPECT_EQ(label.Picture()->GetScale(), r);
    room.Redraw();
    // The button's picture lies at its device place in the room's picture.
    const CKXDib* picture = nullptr;
    button.GetBitmap(&picture);
    ASSERT_NE(picture, nullptr);
    const QRect place = CSkinScale::ToDevice(button.geometry(), r);
    EXPECT_EQ(Pixel(*room.Composed(), place.center().x(), place.center().y()),
              Pixel(*picture, place.center().x() - place.x(), place.center().y() - place.y()));
}

TEST(SkinScale, TextKeepsItsSizeAcrossRatios)
{
    CKXFont font;
    font.SetFaceName("DejaVu Sans");
    font.m_logFont.height = -12;
    font.m_logFont.weight = 400;
    font.m_bShadow = 0;
    for (const char* text : { "move", "help", "Vultora", "Line", "Room transitions" }) {
        SCOPED_TRACE(text);
        const QSize one = CTStatic::TextSize(font, text, -1, 1.0);
        ASSERT_FALSE(one.isEmpty());
        for (double s : kRatios) {
            // Unhinted advances scale with the font: the box differs by a
            // pixel or two, not by a letter's width.
            const QSize at = CTStatic::TextSize(font, text, -1, s);
            EXPECT_NEAR(at.width(), one.width(), 2 + one.width() / 20) << s;
            EXPECT_NEAR(at.height(), one.height(), 2) << s;
        }
    }
}

// A window moved to a screen of another ratio: every picture is drawn
// again at that ratio, the stamps on a background included, and the window
// keeps its logical place and size.
TEST(SkinScale, RescalingDrawsEveryPictureAgainAtTheNewRatio)
{
    WriteSolidPng("rstamp.png", 6, 4, 0xFFFF0000);
    CXRFile file;
    ASSERT_TRUE(CompileRoomSkin("rescaled",
                                "dib  Stamp    stored file=rstamp.png\n"
                                "wnd  StampAt  stored rect=2,30,6,4\n",
                                file));
    ShownRoom shown;
    ASSERT_TRUE(shown.Make(file));
    CTRootWnd& root = shown.root;
    CTBackWnd& room = shown.room;
    ASSERT_TRUE(room.StampBitmap("StampAt", "Stamp"));
    CTButton button;
    ASSERT_EQ(button.Create(&file, "Button", CTWnd::kVisible, &room, 1, false), CTButton::kOk);
    CTStatic label;
    ASSERT_EQ(label.Create(&file, "Label", CTWnd::kVisible, &room), CTWnd::kOk);
    const CKXDib* background = room.Background();
    const double other = room.SkinScale() == 2.0 ? 1.5 : 2.0;
    room.Rescale(other);
    button.Rescale(other);
    label.Rescale(other);
    room.Redraw();
    EXPECT_EQ(room.Background(), background);  // the 3D window keeps its address
    EXPECT_EQ(room.Background()->GetScale(), other);
    EXPECT_EQ(room.Composed()->GetScale(), other);
    EXPECT_EQ(room.size(), QSize(60, 40));
    EXPECT_EQ(button.SkinScale(), other);
    EXPECT_EQ(label.Picture()->GetScale(), other);
    // The stamp is on the background at its new scale.
    const QRect stamp = CSkinScale::ToDevice(QRect(2, 30, 6, 4), other);
    EXPECT_EQ(Pixel(*room.Composed(), stamp.center().x(), stamp.center().y()), 0xFFFF0000u);
    // And back to the screen's own ratio.
    EXPECT_TRUE(CTWnd::RescaleTree(&root));
    EXPECT_EQ(room.Composed()->GetScale(), room.window()->devicePixelRatioF());
    EXPECT_EQ(button.SkinScale(), room.window()->devicePixelRatioF());
    EXPECT_FALSE(CTWnd::RescaleTree(&root));
}
