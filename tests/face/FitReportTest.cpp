// SPDX-License-Identifier: GPL-3.0-or-later
// The fit report: a synthetic head whose ideal answers are known exactly,
// the bundled head scan renders (credit in tests/data/SOURCES.md) as a
// regression bound on how well the builder follows its photos, and the
// report's refusals.

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CAutoHints.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CFitReport.h"
#include "face/CNoseHint.h"
#include "face/CPhotoLevel.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "model/CVArray.h"

namespace {

struct Built {
    C3DObject object;
    CKXDib texture;
    float offset[3] = { 0, 0, 0 };
};

// Builds as the Build command does, on copies of the photos, a leaning
// front stood upright.
void Build(const CKXDib& front, const CKXDib& side, CNoseHint* nose, CEarHint* first, CEarHint* second, Built& out)
{
    CKXDib frontWork, sideWork;
    frontWork.CopyFrom(front);
    sideWork.CopyFrom(side);
    CPhotoLevel level;
    if (level.Measure(front) && level.Needed()) {
        ASSERT_TRUE(level.Level(front, frontWork));
        for (CHint* hint : { static_cast<CHint*>(nose), static_cast<CHint*>(first), static_cast<CHint*>(second) })
            if (hint)
                level.Map(*hint, hint == nose ? 5 : 4);
    }
    CFaceBuilder builder;
    builder.SetImages(&frontWork, &sideWork, nullptr);
    builder.SetHints(nose, first, second);
    builder.SetAdjustIllumination(false);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    ASSERT_EQ(1, builder.AddFeatures(&d));
    CFitReport::CentreOffset(d, out.offset);
    ASSERT_EQ(1, builder.BuildTexture(&d, &out.texture, nullptr));
    builder.BuildObject(&d, &out.object, nullptr);
}

// Builds from the photos with the hand-placed hints or with automatic ones
// and measures the head against the same photos.
void BuildAndMeasure(const CKXDib& front, const CKXDib& side, bool handHints, CFitReport& report)
{
    CNoseHint nose;
    CEarHint first, second;
    if (handHints)
        ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    else
        ASSERT_TRUE(CAutoHints().Place(front, side, nose, first, second));
    Built built;
    Build(front, side, &nose, &first, &second, built);
    ASSERT_TRUE(report.Measure(front, side, built.object, built.offset, built.texture, &nose)) << report.Error();
}

// An ellipsoid head (semi-axes 50 wide, 70 tall, 60 deep, centred at
// column 128, row 120) on the mask colour, with a box nose standing 12
// pixels out of the profile over rows 110..130; colours change smoothly
// with position so the texture can be compared.
void Ellipsoid(CKXDib& front, CKXDib& side)
{
    const CFaceBitmapProcessor bp;
    front.Create(256, 256, 32);
    side.Create(256, 256, 32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float dy = (float(y) + 0.5f - 120) / 70;
            const float fx = (float(x) + 0.5f - 128) / 50, sx = (float(x) + 0.5f - 128) / 60;
            const uint32_t skin = 0xff000000u | uint32_t(120 + y / 4) << 16 | uint32_t(90 + x / 5) << 8 | 70u;
            bp.SetPixelQuad(front, x, y, fx * fx + dy * dy <= 1 ? skin : 0xffff00ffu);
            const bool nose = y >= 110 && y <= 130 && x >= 56 && x < 72;
            bp.SetPixelQuad(side, x, y, sx * sx + dy * dy <= 1 || nose ? skin : 0xffff00ffu);
        }
}

// The photos' flaws: a ragged mask edge, or the front photo's head rolled
// by some degrees about its centre.
void Flaw(CKXDib& photo, bool ragged, float rollDegrees)
{
    if (ragged)
        facetest::RaggedEdge(photo);
    if (rollDegrees == 0)
        return;
    const CFaceBitmapProcessor bp;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    CKXDib source;
    source.CopyFrom(photo);
    const float c = std::cos(rollDegrees * float(M_PI) / 180), s = std::sin(rollDegrees * float(M_PI) / 180);
    auto head = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && !CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(source, x, y));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = float(x) + 0.5f - 128, dy = float(y) + 0.5f - 120;
            const int sx = int(std::floor(128 + c * dx + s * dy)), sy = int(std::floor(120 - s * dx + c * dy));
            bp.SetPixelQuad(photo, x, y, head(sx, sy) ? bp.GetPixelQuad(source, sx, sy) : 0xffff00ffu);
        }
}

} // namespace

// The report against an oracle of its own: a mesh made here (an
// ellipsoid, no builder involved) placed where the report says the builder
// puts a head, held against photos of the same ellipsoid as they are,
// shifted by whole pixels or scaled. What each figure must be is worked out
// below from the ellipses themselves, pixel centre by pixel centre, so a
// report that flattered (or ran down) a head would miss it either way.
TEST(FitReport, KnownMeshScoresWhatItsPhotosSay)
{
    constexpr int kSize = 256;
    constexpr double kA = 50, kB = 70, kC = 60;   // semi-axes: x (front width), y, z (side width)
    constexpr double kCol = 128, kRow = 120;      // the build photos' ellipse centre
    constexpr uint32_t kMask = 0xffff00ffu;
    struct Ellipse {
        double col, row, across, down;
        bool Inside(int c, int r) const
        {
            const double x = (c + 0.5 - col) / across, y = (r + 0.5 - row) / down;
            return x * x + y * y <= 1;
        }
    };
    const CFaceBitmapProcessor bp;
    auto photo = [&](const Ellipse& e, uint32_t colour) {
        CKXDib p;
        p.Create(kSize, kSize, 32);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                bp.SetPixelQuad(p, x, y, e.Inside(x, y) ? colour : kMask);
        return p;
    };
    // The report puts the mesh as the builder does: front column = centre
    // + x, row = height - y; side column = centre - z, where the centre is
    // the photo's middle head column, (first + last) / 2, at its left edge.
    // The mesh is moved by what that misses of the ellipse's true middle,
    // so it covers the photos' ellipses exactly.
    auto middle = [&](double across) {
        const Ellipse e { kCol, kRow, across, kB };
        int first = kSize, last = -1;
        for (int c = 0; c < kSize; ++c)
            if (e.Inside(c, int(kRow)))
                first = std::min(first, c), last = std::max(last, c);
        return kCol - (first + last) / 2;
    };
    const double shiftX = middle(kA), shiftZ = -middle(kC);
    // Rings of longitude around y, fine enough that the mesh's outline lies
    // within a hundredth of a pixel of the ellipse's.
    C3DObject mesh;
    constexpr int kRings = 140, kSegments = 160;
    auto corner = [&](int i, int j, float out[5]) {
        const double theta = M_PI * i / kRings, phi = 2 * M_PI * j / kSegments;
        out[0] = float(shiftX + kA * std::sin(theta) * std::cos(phi));
        out[1] = float(kSize - kRow + kB * std::cos(theta));
        out[2] = float(shiftZ + kC * std::sin(theta) * std::sin(phi));
        out[3] = out[4] = 0.5f;
    };
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
            float a[5], b[5], c[5], d[5];
            corner(i, j, a), corner(i + 1, j, b), corner(i + 1, j + 1, c), corner(i, j + 1, d);
            if (i > 0)
                mesh.AddTriangle(a, b, d);
            if (i + 1 < kRings)
                mesh.AddTriangle(b, c, d);
        }
    const uint32_t skin = 0xff8c6446u;
    CKXDib texture;
    texture.Create(4, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bp.SetPixelQuad(texture, x, y, skin);
    const CKXDib front = photo({ kCol, kRow, kA, kB }, skin), side = photo({ kCol, kRow, kC, kB }, skin);
    const float offset[3] = { 0, 0, 0 };

    // The figures over the rows the report names as the band.
    struct Expected {
        double iou, contourMean, contourMax, outlineMax, outlineMean;
        int top;
    };
    auto oracle = [&](const Ellipse& mine, const Ellipse& theirs, int top, int bottom) {
        Expected e {};
        long long both = 0, either = 0;
        double sum = 0;
        int sides = 0;
        e.top = -1;
        for (int r = 0; r < kSize && e.top < 0; ++r)
            for (int c = 0; c < kSize; ++c)
                if (theirs.Inside(c, r))
                    e.top = r;
        auto span = [&](const Ellipse& el, int r, int& l, int& rt) {
            l = -1;
            for (int c = 0; c < kSize; ++c)
                if (el.Inside(c, r)) {
                    if (l < 0)
                        l = c;
                    rt = c;
                }
            return l >= 0;
        };
        std::vector<std::pair<int, int>> edges[2];
        for (int r = top; r <= bottom; ++r) {
            for (int c = 0; c < kSize; ++c) {
                both += mine.Inside(c, r) && theirs.Inside(c, r);
                either += mine.Inside(c, r) || theirs.Inside(c, r);
                for (int k = 0; k < 2; ++k) {
                    const Ellipse& el = k ? theirs : mine;
                    if (el.Inside(c, r) && (r == top || !el.Inside(c - 1, r) || !el.Inside(c + 1, r) || !el.Inside(c, r - 1)
                                               || (r < bottom && !el.Inside(c, r + 1))))
                        edges[k].emplace_back(c, r);
                }
            }
            int ml = 0, mr = -1, pl = 0, pr = -1;
            const bool m = span(mine, r, ml, mr), p = span(theirs, r, pl, pr);
            if (!m && !p)
                continue;
            const double dl = m && p ? std::abs(pl - ml) : (m ? mr - ml + 1 : pr - pl + 1) / 2.0;
            const double dr = m && p ? std::abs(pr - mr) : dl;
            sum += dl + dr;
            e.contourMax = std::max({ e.contourMax, dl, dr });
            sides += 2;
        }
        e.iou = double(both) / double(either);
        e.contourMean = sum / sides;
        double total = 0;
        for (int k = 0; k < 2; ++k)
            for (const auto& [c, r] : edges[k]) {
                double nearest = 1e9;
                for (const auto& [oc, orow] : edges[1 - k])
                    nearest = std::min(nearest, std::hypot(double(oc - c), double(orow - r)));
                e.outlineMax = std::max(e.outlineMax, nearest);
                total += nearest;
            }
        e.outlineMean = total / double(edges[0].size() + edges[1].size());
        return e;
    };

    const struct {
        const char* name;
        double right, down, scale;   // how the photos held against differ
        int colourOff;               // added to each colour channel of theirs
    } cases[] = {
        { "the same photos", 0, 0, 1, 0 },
        { "3 pixels to the right", 3, 0, 1, 16 },
        { "4 pixels down", 0, 4, 1, 0 },
        { "scaled by 1.1", 0, 0, 1.1, 40 },
        { "scaled by 0.9, 2 pixels left", -2, 0, 0.9, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t theirSkin = skin + uint32_t(c.colourOff) * 0x010101u;
        const Ellipse frontTheirs { kCol + c.right, kRow + c.down, kA * c.scale, kB * c.scale };
        const Ellipse sideTheirs { kCol + c.right, kRow + c.down, kC * c.scale, kB * c.scale };
        const CKXDib frontAgainst = photo(frontTheirs, theirSkin), sideAgainst = photo(sideTheirs, theirSkin);
        CFitReport report;
        report.SetAgainst(&frontAgainst, &sideAgainst);
        report.SetOutlineDistance(true);
        ASSERT_TRUE(report.Measure(front, side, mesh, offset, texture, nullptr)) << report.Error();
        SCOPED_TRACE(report.Json());
        // Every colour channel off by the same d everywhere: PSNR is
        // 20 log10(255 / d); the report gives 99 for no difference at all.
        const double psnr = c.colourOff ? 20 * std::log10(255.0 / c.colourOff) : 99;
        const std::pair<const CFitReport::View&, Expected> views[] = {
            { report.Front(), oracle({ kCol, kRow, kA, kB }, frontTheirs, report.Front().bandTop, report.Front().bandBottom) },
            { report.Side(), oracle({ kCol, kRow, kC, kB }, sideTheirs, report.Side().bandTop, report.Side().bandBottom) },
        };
        for (const auto& [got, want] : views) {
            // The band runs from the photo's top to its neck: all of an
            // ellipse, which has no shoulders.
            EXPECT_EQ(got.bandTop, want.top);
            EXPECT_GE(got.bandBottom, int(kRow + c.down + kB * c.scale) - 1);
            // A boundary pixel or two may go either way where the mesh's
            // outline passes within a hair of a pixel centre.
            EXPECT_NEAR(got.iou, want.iou, 0.002);
            EXPECT_NEAR(got.contourMean, want.contourMean, 0.02);
            EXPECT_NEAR(got.contourMax, want.contourMax, 1.0);
            EXPECT_NEAR(got.outlineMean, want.outlineMean, 0.02);
            EXPECT_NEAR(got.outlineMax, want.outlineMax, 1.0);
            EXPECT_NEAR(got.psnr, psnr, 0.01);
        }
        // The mesh's top lies on row 50 in both views.
        const double crown = std::max(std::abs(views[0].second.top - (kRow - kB)), std::abs(views[1].second.top - (kRow - kB)));
        EXPECT_NEAR(report.Crown(), crown, 1e-3);
    }
}

TEST(FitReport, EllipsoidWithBoxNoseMeetsItsKnownShape)
{
    CKXDib front, side;
    Ellipsoid(front, side);
    CNoseHint nose;
    // Front: top, right wing, bottom, left wing, tip; side: the box's back
    // edge at top and bottom, its front face for the tip.
    nose.SetPointList(facetest::Points({ { 128, 110, 71, 110 }, { 134, 126, 71, 126 }, { 128, 130, 71, 130 },
                               { 122, 126, 71, 126 }, { 128, 120, 56, 120 } }));
    Built built;
    Build(front, side, &nose, nullptr, nullptr, built);
    CFitReport report;
    ASSERT_TRUE(report.Measure(front, side, built.object, built.offset, built.texture, &nose)) << report.Error();
    SCOPED_TRACE(report.Json());
    // The whole ellipse is the head band (it has no shoulders).
    EXPECT_EQ(50, report.Front().bandTop);
    EXPECT_EQ(50, report.Side().bandTop);
    // Ideal: overlap 1, outline and crown 0, tip 0.
    EXPECT_GE(report.Front().iou, 0.98);
    EXPECT_GE(report.Side().iou, 0.97);
    EXPECT_LE(report.Front().contourMean, 1.0);
    // The box's square corners stand out of the rounded nose the hint
    // describes; elsewhere the profile follows the ellipse.
    EXPECT_LE(report.Side().contourMean, 1.5);
    EXPECT_LE(report.Front().contourMax, 3.0);
    EXPECT_LE(report.Crown(), 0.5);
    ASSERT_TRUE(report.HasNoseTip());
    EXPECT_LE(report.NoseTip(), 1.0);
    EXPECT_GE(report.Front().psnr, 30.0);
    EXPECT_GE(report.Side().psnr, 30.0);
}

TEST(FitReport, OutlineDistanceCountsARowOffAtALevelEdgeAsAPixel)
{
    // The ellipsoid's head held against its front photo with the top row of
    // head repeated on the two rows above it: where the top runs level the
    // row figures see photo rows with no mesh beside them (half their width
    // each), the nearest-point figures the two rows they are.
    CKXDib front, side;
    Ellipsoid(front, side);
    Built built;
    Build(front, side, nullptr, nullptr, nullptr, built);
    CKXDib raised;
    raised.CopyFrom(front);
    const CFaceBitmapProcessor bp;
    int top = -1;
    for (int y = 0; y < raised.GetHeight() && top < 0; ++y)
        for (int x = 0; x < raised.GetWidth() && top < 0; ++x)
            if (!CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(raised, x, y)))
                top = y;
    ASSERT_GE(top, 2);
    for (int x = 0; x < raised.GetWidth(); ++x)
        for (int y : { top - 1, top - 2 })
            bp.SetPixelQuad(raised, x, y, bp.GetPixelQuad(front, x, top));
    CFitReport report;
    report.SetAgainst(&raised, &side);
    // The figures are in the JSON only when asked for.
    ASSERT_TRUE(report.Measure(front, side, built.object, built.offset, built.texture, nullptr)) << report.Error();
    EXPECT_EQ(report.Json().find("outline_max_px"), std::string::npos);
    report.SetOutlineDistance(true);
    ASSERT_TRUE(report.Measure(front, side, built.object, built.offset, built.texture, nullptr)) << report.Error();
    SCOPED_TRACE(report.Json());
    EXPECT_GE(report.Front().contourMax, 5.0);
    EXPECT_LE(report.Front().outlineMax, 3.0);
    EXPECT_LE(report.Front().outlineMean, 1.0);
    EXPECT_NE(report.Json().find("\"outline_max_px\": "), std::string::npos);
    EXPECT_NE(report.Json().find("\"outline_mean_px\": "), std::string::npos);
}

TEST(FitReport, FlawedPhotosStillGiveTheTrueOutline)
{
    // Built from flawed photos and held to what the true ones give: a
    // ragged mask edge (measured against the true photos), and a front
    // rolled about the head's centre (stood upright, then measured against
    // itself stood upright the same way, as the builder saw it).
    CKXDib front, side;
    Ellipsoid(front, side);
    // The box nose stands in the profile without a hint: the clean photos'
    // figures are the measure.
    Built clean;
    Build(front, side, nullptr, nullptr, nullptr, clean);
    CFitReport baseline;
    ASSERT_TRUE(baseline.Measure(front, side, clean.object, clean.offset, clean.texture, nullptr));
    SCOPED_TRACE(baseline.Json());
    const struct {
        const char* name;
        bool ragged;
        float roll;
    } cases[] = {
        { "ragged edge", true, 0 },
        { "rolled 8 degrees", false, 8 },
        { "rolled 3 degrees the other way", false, -3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKXDib flawedFront, flawedSide;
        flawedFront.CopyFrom(front);
        flawedSide.CopyFrom(side);
        Flaw(flawedFront, c.ragged, c.roll);
        Flaw(flawedSide, c.ragged, 0);
        Built built;
        Build(flawedFront, flawedSide, nullptr, nullptr, nullptr, built);
        CFitReport report;
        ASSERT_TRUE(report.Measure(c.roll != 0 ? flawedFront : front, side, built.object, built.offset, built.texture,
            nullptr)) << report.Error();
        SCOPED_TRACE(report.Json());
        for (const auto& [flawed, ideal] : { std::pair { report.Front(), baseline.Front() }, { report.Side(), baseline.Side() } }) {
            // A pixel or two here and there (the ragged edge grows a row
            // of head over and under the box, which the shell then spreads
            // over a ring's step).
            EXPECT_LE(flawed.contourMean, ideal.contourMean + 1.0);
            EXPECT_LE(flawed.contourMax, ideal.contourMax + 3);
            EXPECT_GE(flawed.iou, ideal.iou - 0.025);
        }
        EXPECT_LE(report.Crown(), 1.0);
    }
}

TEST(FitReport, BundledHeadFollowsItsPhotos)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    CFitReport report;
    ASSERT_NO_FATAL_FAILURE(BuildAndMeasure(front, side, true, report));
    SCOPED_TRACE(report.Json());
    // A little below what the builder reaches on these renders.
    EXPECT_GE(report.Front().iou, 0.99);
    EXPECT_GE(report.Side().iou, 0.99);
    // A clean outline is smoothed over three rows, not the five a ragged
    // edge needs (which flattened the lips and the chin: side mean 0.32).
    EXPECT_LE(report.Front().contourMean, 0.25);
    EXPECT_LE(report.Side().contourMean, 0.3);
    // The ears follow the front photo's outline (their lobes end without a
    // skirt down to the jaw) and the nose the profile.
    EXPECT_LE(report.Front().contourMax, 3.0);
    EXPECT_LE(report.Side().contourMax, 3.0);
    EXPECT_GE(report.Front().psnr, 27.0);
    EXPECT_GE(report.Side().psnr, 28.0);
    ASSERT_TRUE(report.HasNoseTip());
    EXPECT_LE(report.NoseTip(), 1.0);
    EXPECT_LE(report.Crown(), 1.0);
    // The head band stops at the neck, above the shoulders.
    EXPECT_GT(report.Front().bandBottom, 250);
    EXPECT_LT(report.Front().bandBottom, 320);
}

TEST(FitReport, CrownKeepsEachPhotosTopRows)
{
    // The crown's first rows as photos bring them: one photo's head
    // beginning a row or two below the other's (a front stood upright,
    // photos taken from nearby, in perspective), a speck above the crown, a
    // narrow first row above a wide one. A top row lost (the crown beginning
    // on the first row both show) or left between two rings misses by 5 to
    // 17 pixels.
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    constexpr uint32_t kMask = 0xffff00ffu;
    auto lowered = [&](const CKXDib& photo, int rows) {
        CKXDib lower;
        lower.CopyFrom(photo);
        for (int y = lower.GetHeight() - 1; y >= 0; --y)
            for (int x = 0; x < lower.GetWidth(); ++x)
                facetest::Put(lower, x, y, y >= rows ? facetest::At(photo, x, y - rows) : kMask);
        return lower;
    };
    // Both photos' tops lie on row 47: front columns 241..264, side 238..265.
    struct Case {
        const char* name;
        int frontRows, sideRows;   // moved down by
        int speckRow;              // a single front pixel at column 252, or -1
        bool narrowSideTop;        // a 6-pixel side row above the top (and the front's top row doubled)
    } cases[] = {
        { "front a row lower", 1, 0, -1, false },
        { "side a row lower", 0, 1, -1, false },
        { "side two rows lower, a speck above the front's crown", 0, 2, 46, false },
        { "a narrow first row above the side's top", 0, 0, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKXDib f = lowered(front, c.frontRows), s = lowered(side, c.sideRows);
        if (c.speckRow >= 0)
            facetest::Put(f, 252, c.speckRow, facetest::At(front, 252, 47));
        if (c.narrowSideTop) {
            // Both photos begin on row 46: the front with a copy of its top
            // row, the side with six pixels of its own.
            for (int x = 0; x < f.GetWidth(); ++x)
                facetest::Put(f, x, 46, facetest::At(front, x, 47));
            for (int x = 258; x < 264; ++x)
                facetest::Put(s, x, 46, facetest::At(side, x, 47));
        }
        CFitReport report;
        ASSERT_NO_FATAL_FAILURE(BuildAndMeasure(f, s, false, report));
        SCOPED_TRACE(report.Json());
        // Elsewhere a row may miss by 4 (the one-row notch under the lip).
        // The crown lies on the higher top, as far from the other as the two
        // lie apart.
        EXPECT_LE(report.Front().contourMax, 4.0);
        EXPECT_LE(report.Side().contourMax, 4.0);
        EXPECT_LE(report.Crown(), double(std::max({ 1, c.frontRows, c.sideRows })));
    }
}

TEST(FitReport, PhotosOfDifferentSizesLineUp)
{
    // One photo resized (the pixel under each new pixel's middle): a ring on a front row lies between
    // two side rows, and the profile is read there, not on the side row its
    // height rounds down to (which put the chin and neck up to 0.8 of a side
    // row off: side means 0.59 and 0.53).
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    auto resized = [](const CKXDib& photo, int size) {
        CKXDib out(size, size, 32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                facetest::Put(out, x, y,
                    facetest::At(photo, (2 * x + 1) * photo.GetWidth() / (2 * size),
                        (2 * y + 1) * photo.GetHeight() / (2 * size)));
        return out;
    };
    const struct {
        const char* name;
        int frontSize, sideSize;
    } cases[] = { { "front 640, side 512", 640, 512 }, { "front 512, side 384", 512, 384 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKXDib f = resized(front, c.frontSize);
        const CKXDib s = resized(side, c.sideSize);
        CFitReport report;
        ASSERT_NO_FATAL_FAILURE(BuildAndMeasure(f, s, false, report));
        SCOPED_TRACE(report.Json());
        EXPECT_LE(report.Side().contourMean, 0.45);
        EXPECT_GE(report.Side().iou, 0.995);
        // The crown closes on the higher photo's top edge: closing on the
        // front's narrowed the side's first row (its middle a third of a
        // front row lower) by 6.
        EXPECT_LE(report.Side().contourMax, 4.0);
    }
}

TEST(FitReport, CleanCrownRowsAreFollowedAsTheyAre)
{
    // A clean edge's crown rows are the head's own: only a ragged edge's
    // are mended to the arc of the rows below. Front rows 47 and 48 span
    // columns 241..264 and 236..270.
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    constexpr uint32_t kMask = 0xffff00ffu;
    struct Case {
        const char* name;
        int row, from, to;   // columns [from, to] of the row become mask
        bool keepMiddle;     // else all but [from, to]
    } cases[] = {
        // Mended to the arc, this row would be widened back by 5 each side
        // (6 off).
        { "top row 5 columns inside the arc each side", 47, 246, 259, false },
        // A stood-upright photo's first rows may break into pieces: a gap
        // wider than a ragged edge's cut the row's end short by 9.
        { "second row broken 4 columns from its end", 48, 240, 244, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKXDib front = facetest::LoadPng("head/lps_front.png");
        ASSERT_FALSE(front.IsEmpty());
        for (int x = 0; x < front.GetWidth(); ++x) {
            const bool inside = x >= c.from && x <= c.to;
            if (inside == c.keepMiddle)
                facetest::Put(front, x, c.row, kMask);
        }
        CFitReport report;
        ASSERT_NO_FATAL_FAILURE(BuildAndMeasure(front, side, true, report));
        SCOPED_TRACE(report.Json());
        EXPECT_LE(report.Front().contourMax, 3.0);
    }
}

TEST(FitReport, RefusesWhatCannotBeMeasured)
{
    CKXDib front, side;
    Ellipsoid(front, side);
    Built built;
    Build(front, side, nullptr, nullptr, nullptr, built);
    const CKXDib empty;
    CKXDib background(64, 64, 32);
    background.FillValue(0xffff00ffu);
    C3DObject none;
    struct Case {
        const char* name;
        const CKXDib& front;
        const CKXDib& side;
        const C3DObject& object;
        const CKXDib& texture;
    } cases[] = {
        { "no front photo", empty, side, built.object, built.texture },
        { "no side photo", front, empty, built.object, built.texture },
        { "no texture", front, side, built.object, empty },
        { "no mesh", front, side, none, built.texture },
        { "only background", background, side, built.object, built.texture },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFitReport report;
        EXPECT_FALSE(report.Measure(c.front, c.side, c.object, built.offset, c.texture, nullptr));
        EXPECT_FALSE(report.Error().empty());
    }
    // Without a nose hint the nose figure is missing, the rest measured.
    CFitReport report;
    ASSERT_TRUE(report.Measure(front, side, built.object, built.offset, built.texture, nullptr));
    EXPECT_FALSE(report.HasNoseTip());
    EXPECT_NE(std::string::npos, report.Json().find("\"nose_tip_px\": null"));
}

// A head built from the bundled renders with a ragged mask edge, its hints
// placed automatically, held against the clean renders: the builder evens
// the edge out instead of following its bites and growths (which, where the
// outline runs nearly level, move a row's end by ten pixels and more).
TEST(FitReport, HeadFromRaggedPhotosFollowsTheCleanOnes)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    CKXDib raggedFront, raggedSide;
    raggedFront.CopyFrom(front);
    raggedSide.CopyFrom(side);
    facetest::RandomRaggedEdge(raggedFront, 7);
    facetest::RandomRaggedEdge(raggedSide, 8);
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(CAutoHints().Place(raggedFront, raggedSide, nose, first, second));
    Built built;
    Build(raggedFront, raggedSide, &nose, &first, &second, built);
    CFitReport report;
    report.SetAgainst(&front, &side);
    ASSERT_TRUE(report.Measure(raggedFront, raggedSide, built.object, built.offset, built.texture, &nose))
        << report.Error();
    SCOPED_TRACE(report.Json());
    for (const CFitReport::View* view : { &report.Front(), &report.Side() }) {
        EXPECT_GE(view->iou, 0.988);
        EXPECT_LE(view->contourMean, 0.8);
    }
    // Where the front outline steps out to an ear and back in (ten pixels
    // from one row to the next) an ear box read a row off on the ragged
    // edge shows as the whole step; the profile has no such steps, the
    // nose's ridge follows the evened profile, not a pixel the edge grew,
    // and the crown's first rows follow the arc of the top of the head.
    EXPECT_LE(report.Front().contourMax, 10.0);
    EXPECT_LE(report.Side().contourMax, 3.0);
    EXPECT_LE(report.Crown(), 1.0);
}

// Every point of one of the bundled hints moved by a pixel each way (in
// both photos, across and down at once): no figure of the head may jump.
static void HintsMovedByAPixel(int hint)
{
    const CKXDib front = facetest::LoadPng("head/lps_front.png");
    const CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    ASSERT_FALSE(front.IsEmpty());
    auto measure = [&](CNoseHint& nose, CEarHint& first, CEarHint& second, CFitReport& report) {
        Built built;
        Build(front, side, &nose, &first, &second, built);
        ASSERT_TRUE(report.Measure(front, side, built.object, built.offset, built.texture, &nose)) << report.Error();
    };
    CNoseHint nose;
    CEarHint first, second;
    ASSERT_TRUE(facetest::ReadHandHints(nose, first, second));
    CFitReport base;
    ASSERT_NO_FATAL_FAILURE(measure(nose, first, second, base));

    for (int point = 0; point < (hint == 0 ? 5 : 9); ++point)
        for (const float step : { -1.0f, 1.0f }) {
            SCOPED_TRACE(testing::Message() << "point " << point << ", step " << step);
            CNoseHint n;
            CEarHint a, b;
            ASSERT_TRUE(facetest::ReadHandHints(n, a, b));
            CHint* moved = hint == 0 ? static_cast<CHint*>(&n) : hint == 1 ? static_cast<CHint*>(&a) : &b;
            auto points = std::make_unique<CVArray>(*moved->GetPointList());
            CVertex& p = (*points)[size_t(point)];
            p.x += step, p.y += step, p.z += step, p.sideY += step;
            moved->SetPointList(std::move(points));
            CFitReport report;
            ASSERT_NO_FATAL_FAILURE(measure(n, a, b, report));
            for (const bool isFront : { true, false }) {
                const CFitReport::View& was = isFront ? base.Front() : base.Side();
                const CFitReport::View& now = isFront ? report.Front() : report.Side();
                SCOPED_TRACE(isFront ? "front" : "side");
                EXPECT_NEAR(now.iou, was.iou, 0.002);
                EXPECT_LE(std::fabs(now.contourMax - was.contourMax), 1.0);
                EXPECT_NEAR(now.contourMean, was.contourMean, 0.05);
                EXPECT_NEAR(now.psnr, was.psnr, 0.3);
            }
            // The tip figure is the hint's distance from the nose, which
            // follows the side photo's profile: it moves by the hint's own
            // move at most.
            EXPECT_LE(std::fabs(report.NoseTip() - base.NoseTip()), std::sqrt(2.0) + 1e-3);
            EXPECT_LE(std::fabs(report.Crown() - base.Crown()), 1.0);
        }
}

// An ear's top and bottom snap to where the front photo's outline steps
// out to the ear (a hint a row off moved the ear's first row off the step:
// front contour maximum 2 -> 8).
TEST(FitReport, NoseHintMovedByAPixelMovesTheHeadByAboutAPixel) { HintsMovedByAPixel(0); }
TEST(FitReport, FirstEarHintMovedByAPixelMovesTheHeadByAboutAPixel) { HintsMovedByAPixel(1); }
TEST(FitReport, SecondEarHintMovedByAPixelMovesTheHeadByAboutAPixel) { HintsMovedByAPixel(2); }
