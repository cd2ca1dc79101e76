// SPDX-License-Identifier: GPL-3.0-or-later
// The face builder on the bundled orthographic renders of a head scan: the
// built shell must cover the same silhouette as the photos, and the
// features and texture must follow their fixed layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "FaceTestUtil.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CEarHint.h"
#include "face/CFaceBuilder.h"
#include "face/CTextureBake.h"
#include "face/CNoseBuilder.h"
#include "face/CNoseHint.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "base/CProgressSink.h"

namespace {

// The bundled photos and hints for them, handed to a builder in one call.
struct Inputs {
    CKXDib front = facetest::LoadPng("head/lps_front.png");
    CKXDib side = facetest::LoadPng("head/lps_profile_left.png");
    CNoseHint nose;
    CEarHint firstEar, secondEar;
    bool ready = false;

    // placed: rectangles set by hand on the renders (photo pixels); else the
    // hints file bundled with the photos.
    explicit Inputs(bool placed = true)
    {
        if (placed) {
            nose.InitFromRects(CRect { 236, 160, 272, 222 }, CRect { 118, 160, 142, 222 });
            firstEar.InitFromRects(CRect { 156, 160, 178, 226 }, CRect { 232, 160, 268, 226 });
            secondEar.InitFromRects(CRect { 330, 160, 352, 226 }, CRect { 232, 160, 268, 226 });
        }
        ready = !front.IsEmpty() && !side.IsEmpty() && (placed || facetest::ReadHandHints(nose, firstEar, secondEar));
    }

    // Both photos and the hints; without the nose hint when withNose is false.
    void Give(CFaceBuilder& builder, bool withNose = true)
    {
        builder.SetImages(&front, &side, nullptr);
        builder.SetHints(withNose ? &nose : nullptr, &firstEar, &secondEar);
    }
};

// Fills a triangle (photo pixels) into a mask by its pixel centres.
void Raster(std::vector<uint8_t>& mask, int w, int h, const float p[3][2])
{
    const int x0 = std::max(0, int(std::floor(std::min({ p[0][0], p[1][0], p[2][0] }))));
    const int x1 = std::min(w - 1, int(std::ceil(std::max({ p[0][0], p[1][0], p[2][0] }))));
    const int y0 = std::max(0, int(std::floor(std::min({ p[0][1], p[1][1], p[2][1] }))));
    const int y1 = std::min(h - 1, int(std::ceil(std::max({ p[0][1], p[1][1], p[2][1] }))));
    auto edge = [](const float* a, const float* b, float x, float y) {
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float e0 = edge(p[0], p[1], cx, cy), e1 = edge(p[1], p[2], cx, cy), e2 = edge(p[2], p[0], cx, cy);
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                mask[size_t(y) * w + x] = 1;
        }
}

// Intersection over union of the mesh projected onto a photo plane and the
// photo's unmasked pixels after the magic wand.
double SilhouetteIoU(const CFaceDescription& d, const CKXDib& photo, bool side, float centre, float ratio, int frontHeight)
{
    const int w = photo.GetWidth(), h = photo.GetHeight();
    std::vector<uint8_t> mesh(size_t(w) * h, 0);
    for (int r = 0; r < d.RowCount(); ++r)
        for (const CFaceTriangle& t : *d.GetRow(r)) {
            float p[3][2];
            for (int k = 0; k < 3; ++k) {
                const CVertex& c = t.corners[k];
                p[k][0] = side ? centre - c.z / ratio : centre + c.x;
                p[k][1] = side ? (float(frontHeight) - c.y) / ratio : float(frontHeight) - c.y;
            }
            Raster(mesh, w, h, p);
        }
    CKXDib masked;
    masked.CopyFrom(photo);
    CFaceBitmapProcessor().MagicWand(masked, 10, 10);
    long long both = 0, either = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool a = mesh[size_t(y) * w + x] != 0;
            const bool b = !CFaceBitmapProcessor::IsMask(facetest::At(masked, x, y));
            both += a && b;
            either += a || b;
        }
    return either ? double(both) / double(either) : 0;
}

} // namespace

TEST(FaceBuilder, ShellMatchesBothSilhouettes)
{
    Inputs in;
    ASSERT_TRUE(in.ready);
    CFaceBuilder builder;
    in.Give(builder);
    builder.SetShapeType(0);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    // The slices start at the top of the head, so fewer than 64 steps fit
    // below; a few are split where the outline bends sharply.
    ASSERT_GE(d.RowCount(), 48);
    ASSERT_LE(d.RowCount(), 80);
    for (int r = 0; r < d.RowCount(); ++r)
        ASSERT_EQ(128u, d.GetRow(r)->size());

    const CFaceBitmapProcessor bp;
    CKXDib masked;
    masked.CopyFrom(in.front);
    bp.MagicWand(masked, 10, 10);
    const float cF = float(bp.FindCenterColumn(masked));
    masked.CopyFrom(in.side);
    bp.MagicWand(masked, 10, 10);
    const float cS = float(bp.FindCenterColumn(masked));
    const double front = SilhouetteIoU(d, in.front, false, cF, builder.GetHeightRatio(), in.front.GetHeight());
    const double side = SilhouetteIoU(d, in.side, true, cS, builder.GetHeightRatio(), in.front.GetHeight());
    RecordProperty("front_iou", std::to_string(front));
    RecordProperty("side_iou", std::to_string(side));
    std::printf("silhouette IoU front %.4f side %.4f\n", front, side);
    EXPECT_GE(front, 0.92);
    EXPECT_GE(side, 0.97);

    // Nose and ears fill the areas cut out of the silhouettes.
    ASSERT_EQ(1, builder.AddFeatures(&d));
    const double frontWith = SilhouetteIoU(d, in.front, false, cF, builder.GetHeightRatio(), in.front.GetHeight());
    const double sideWith = SilhouetteIoU(d, in.side, true, cS, builder.GetHeightRatio(), in.front.GetHeight());
    std::printf("with features: silhouette IoU front %.4f side %.4f\n", frontWith, sideWith);
    EXPECT_GE(frontWith, front - 0.005);
    EXPECT_GE(sideWith, side - 0.005);
}

// How much of its box the front half (or the back half) of the shell's ring
// nearest height y fills (an ellipse pi / 4, a box 1).
static double FrontFullness(const CFaceDescription& d, float y, bool front = true)
{
    float best = 1e30f;
    for (int r = 0; r < d.RowCount(); ++r)
        for (size_t n = 0; n < 128 && n < d.GetRow(r)->size(); ++n)
            for (const CVertex& c : (*d.GetRow(r))[n].corners)
                if (std::fabs(c.y - y) < std::fabs(best - y))
                    best = c.y;
    std::vector<std::pair<double, double>> half;
    for (int r = 0; r < d.RowCount(); ++r)
        for (size_t n = 0; n < 128 && n < d.GetRow(r)->size(); ++n)
            for (const CVertex& c : (*d.GetRow(r))[n].corners)
                if (c.y == best && (front ? c.z >= 0 : c.z <= 0))
                    half.push_back({ c.x, std::fabs(c.z) });
    std::sort(half.begin(), half.end());
    half.erase(std::unique(half.begin(), half.end()), half.end());
    if (half.size() < 3)
        return 0;
    double area = 0, depth = 0;
    for (size_t k = 0; k + 1 < half.size(); ++k) {
        area += (half[k + 1].first - half[k].first) * (half[k].second + half[k + 1].second) / 2;
        depth = std::max(depth, half[k].second);
    }
    return area / ((half.back().first - half.front().first) * depth);
}

TEST(FaceBuilder, UnderTheChinTheJawNarrowsToTheFront)
{
    // On the bundled photos (the chin's front on row 269 of 512): at the
    // mouth the face is broad in front, fuller than an ellipse; under the
    // chin the cross-section narrows to the front from the jaw's angles.
    Inputs in(false);
    ASSERT_TRUE(in.ready);
    CFaceBuilder builder;
    in.Give(builder);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    const float h = float(in.front.GetHeight());
    const double mouth = FrontFullness(d, h - 240), underChin = FrontFullness(d, h - 283);
    EXPECT_GT(mouth, 0.8);
    EXPECT_LT(underChin, mouth - 0.05);
    EXPECT_LT(underChin, 0.78);
}

TEST(FaceBuilder, TheVaultIsFullBehindAndNarrowsAtTheTemples)
{
    // On the bundled photos (the crown's top on row 47 of 512, the nose's
    // top, the brow, on row 157): a ring on the forehead (row 120) is as full
    // as an ellipse behind and less full in front than the face below;
    // without the nose hint the vault is not known and takes the face's shape.
    Inputs in(false);
    ASSERT_TRUE(in.ready);
    const float h = float(in.front.GetHeight());
    auto build = [&](bool withNose) {
        CFaceBuilder builder;
        in.Give(builder, withNose);
        CFaceDescription d;
        EXPECT_EQ(1, builder.BuildShell(&d, nullptr));
        return std::pair<double, double> { FrontFullness(d, h - 120), FrontFullness(d, h - 120, false) };
    };
    const auto [vaultFront, vaultBack] = build(true);
    const auto [faceFront, faceBack] = build(false);
    EXPECT_NEAR(vaultBack, M_PI / 4, 0.01);
    EXPECT_GT(vaultBack, faceBack + 0.008);
    EXPECT_LT(vaultFront, faceFront - 0.008);
}

TEST(FaceBuilder, ShapeFactorFollowsCurveWidth)
{
    const struct {
        int width;
        float shape;
    } cases[] = { { 0, 1.75f }, { 1, 1.4f }, { 2, 2.0125f }, { 7, 1.75f } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CFaceBuilder builder;
        builder.SetShapeType(c.width);
        EXPECT_NEAR(c.shape, builder.GetShapeFactor(), 1e-5);
    }
}

TEST(FaceBuilder, SixtyFourRowsGiveFourByFourTexelBlocks)
{
    // Each cell of each row samples its own flat colour of the front photo
    // (all cells front-sector, outside the transition bands the colour is
    // the front sample).
    CKXDib front(64, 64, 32), side(64, 64, 32);
    const CFaceBitmapProcessor bp;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            bp.SetPixelColor(front, x, y, 0xff000000u | uint32_t(x * 3) | uint32_t(y * 3) << 8 | 0x400000u);
    side.FillValue(0xff808080u);
    CFaceDescription d;
    for (int r = 0; r < 64; ++r)
        for (int j = 0; j < 64; ++j) {
            // u and v at the centre of photo pixel (j, r), v from the bottom.
            CVertex c(0, 0, 0, 0, 1, 0.5f, 0.5f, (j + 0.5f) / 64, (63 - r + 0.5f) / 64);
            d.AddFaceTriangle(r, j, c, c, c);
            d.AddFaceTriangle(r, j, c, c, c);
        }
    CFaceBuilder builder;
    builder.SetImages(&front, &side, nullptr);
    builder.SetAdjustIllumination(false);
    CKXDib texture;
    ASSERT_EQ(1, builder.BuildTexture(&d, &texture, nullptr));
    for (int r = 2; r < 64; r += 7)
        for (int j : { 3, 30, 50 }) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(j));
            // Description row r owns the memory rows 4r..4r+3: top-down 255 - i.
            const uint32_t want = bp.GetPixelColor(front, j, r) & 0xffffff;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    EXPECT_EQ(want, bp.GetPixelColor(texture, 4 * j + dx, 255 - (4 * r + dy)) & 0xffffff);
        }
}

TEST(FaceBuilder, MissingInputsLeaveTheDescriptionAlone)
{
    Inputs in;
    CFaceDescription d;
    CVertex a(1, 2, 3, 0, 0, 0, 0, 0, 0);
    d.AddFaceTriangle(0, 5, a, a, a);
    CFaceBuilder builder;
    EXPECT_EQ(0, builder.BuildShell(&d, nullptr));
    builder.SetImages(&in.front, nullptr, nullptr);
    EXPECT_EQ(0, builder.BuildShell(&d, nullptr));
    builder.SetImages(&in.front, &in.side, nullptr);
    EXPECT_EQ(0, builder.BuildShell(nullptr, nullptr));
    EXPECT_EQ(1, d.RowCount());
    CKXDib texture;
    CFaceDescription empty;
    EXPECT_EQ(0, builder.BuildTexture(&empty, &texture, nullptr));
    EXPECT_TRUE(texture.IsEmpty());
}

TEST(FaceBuilder, SidePhotoWithoutHeadGivesEmptyShell)
{
    Inputs in;
    CKXDib blank(64, 64, 32);
    blank.FillValue(CFaceBitmapProcessor::kMaskQuad);
    CFaceBuilder builder;
    builder.SetImages(&in.front, &blank, nullptr);
    CFaceDescription d;
    EXPECT_EQ(1, builder.BuildShell(&d, nullptr));
    EXPECT_EQ(0, d.RowCount());
}

TEST(FaceBuilder, FeaturesAddNoseAndEarsToTheMiddleRow)
{
    Inputs in;
    CFaceBuilder builder;
    in.Give(builder);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    ASSERT_EQ(1, builder.AddFeatures(&d));
    const CFaceDescription::Row& middle = *d.GetRow(d.RowCount() / 2);
    // 128 shell triangles, then the nose's (a grid over the shell cells it
    // covers, so as many as the rings there give) and per ear 80 for every
    // band between two of its rings: nine bands across the outer face, one
    // round the rim's edge, nine across the back.
    constexpr size_t kBand = 80, kEar = 19 * kBand;
    ASSERT_GT(middle.size(), 128u + 2 * kEar + 500);
    const size_t kNose = middle.size() - 128 - 2 * kEar;
    for (size_t i = 128; i < middle.size(); ++i)
        EXPECT_EQ(CFaceTriangle::kMergedTag, middle[i].tag);
    // Each ear's outer face ends in a small fan round the concha's middle:
    // its last band, the second and third of every four triangles having
    // two corners on the middle point.
    for (size_t ear : { 128 + kNose, 128 + kNose + kEar })
        for (size_t k = 8 * kBand; k < 9 * kBand; ++k) {
            const CVertex* c = middle[ear + k].corners;
            int onCentre = 0;
            for (int n = 0; n < 3; ++n)
                for (int m = n + 1; m < 3; ++m)
                    onCentre += c[n].x == c[m].x && c[n].y == c[m].y && c[n].z == c[m].z;
            EXPECT_EQ(k % 4 == 1 || k % 4 == 2, onCentre > 0) << ear << " " << k;
        }

    // Round the rim's edge the ear's back leads toward the head: +x for the
    // image-left ear, -x for the other (whose bands are wound the other way
    // round).
    for (size_t k = 0; k < kBand; k += 4) {
        const CFaceTriangle& a = middle[128 + kNose + 9 * kBand + k];
        const CFaceTriangle& b = middle[128 + kNose + kEar + 9 * kBand + k];
        EXPECT_GT(a.corners[2].x, a.corners[0].x);
        EXPECT_LT(b.corners[1].x, b.corners[0].x);
    }

    // Without a nose hint the ears are still added.
    CNoseHint unset;
    builder.SetHints(&unset, &in.firstEar, &in.secondEar);
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    ASSERT_EQ(1, builder.AddFeatures(&d));
    EXPECT_EQ(128u + 2 * kEar, d.GetRow(d.RowCount() / 2)->size());
}

TEST(FaceBuilder, TextureBlocksCrownAndRememberedColour)
{
    Inputs in;
    CFaceBuilder builder;
    in.Give(builder);
    builder.SetAdjustIllumination(false);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    ASSERT_EQ(1, builder.AddFeatures(&d));
    CKXDib frontBefore;
    frontBefore.CopyFrom(in.front);
    CKXDib texture;
    ASSERT_EQ(1, builder.BuildTexture(&d, &texture, nullptr));
    ASSERT_EQ(256, texture.GetWidth());
    // Illumination left alone: the photo is unchanged.
    EXPECT_EQ(0, std::memcmp(frontBefore.GetBits(), in.front.GetBits(), size_t(in.front.GetImageSize())));
    const CFaceBitmapProcessor bp;
    const uint32_t crown = bp.GetPixelColor(texture, 0, 0);
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x < 256; x += 17)
            EXPECT_EQ(crown & 0xffffff, bp.GetPixelColor(texture, x, y) & 0xffffff);
    // No magenta anywhere: masked samples take the remembered colour.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_FALSE(CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(texture, x, y))) << x << "," << y;
    // Shell corners point into their cell's column of blocks.
    const CFaceTriangle* a = nullptr;
    const CFaceTriangle* b = nullptr;
    ASSERT_TRUE(d.GetQuad(31, 10, a, b));
    EXPECT_FLOAT_EQ(32.0f / 64, a->corners[0].u);
    C3DObject object;
    builder.BuildObject(&d, &object, nullptr);
    // The shell's rows, the nose and two ears (all in the middle row).
    EXPECT_EQ(size_t(d.RowCount() - 1) * 128 + d.GetRow(d.RowCount() / 2)->size(), object.TriangleIndices().GetSize());
}

TEST(FaceBuilder, FirstBuildOfMaskOnlyPaintsSkinTone)
{
    CFaceBuilder::ResetRememberedColor();
    CKXDib front(64, 64, 32), side(64, 64, 32);
    front.FillValue(0xffff00ff);
    side.FillValue(0xffff00ff);
    CFaceDescription d;
    CVertex c(0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f);
    for (int j = 0; j < 64; ++j) {
        d.AddFaceTriangle(0, j, c, c, c);
        d.AddFaceTriangle(0, j, c, c, c);
    }
    CFaceBuilder builder;
    builder.SetImages(&front, &side, nullptr);
    builder.SetAdjustIllumination(false);
    CKXDib texture;
    ASSERT_EQ(1, builder.BuildTexture(&d, &texture, nullptr));
    EXPECT_EQ(195u | 160u << 8 | 120u << 16, CFaceBitmapProcessor().GetPixelColor(texture, 100, 100) & 0xffffff);
}

namespace {
struct ProgressRecorder : CProgressSink {
    std::vector<int> positions;
    void SetPos(int pos) override { positions.push_back(pos); }
};
} // namespace

TEST(FaceBuilder, ProgressRisesThroughTheBuild)
{
    Inputs in;
    CFaceBuilder builder;
    in.Give(builder);
    builder.SetAdjustIllumination(false);
    ProgressRecorder shell, texture, object;
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, &shell));
    ASSERT_EQ(1, builder.AddFeatures(&d));
    CKXDib image;
    ASSERT_EQ(1, builder.BuildTexture(&d, &image, &texture));
    C3DObject mesh;
    builder.BuildObject(&d, &mesh, &object);
    for (const auto* p : { &shell, &texture, &object }) {
        ASSERT_FALSE(p->positions.empty());
        EXPECT_TRUE(std::is_sorted(p->positions.begin(), p->positions.end()));
    }
    EXPECT_EQ(5, shell.positions.front());
    EXPECT_LE(shell.positions.back(), 40);
    // Without the lighting correction the texture starts at 45, not 42.
    EXPECT_EQ(45, texture.positions.front());
    EXPECT_LE(texture.positions.back(), 65);
    EXPECT_EQ(65, object.positions.front());
    EXPECT_EQ(95, object.positions.back());
}

TEST(FaceBuilder, TexelRowsRunThroughTheBlocksInOrder)
{
    // Every texture size and a head of 60 to 80 rows (extra rings at bends
    // and notches make any count): the texel rows run through the rows'
    // blocks in order, never back to the far edge of a block (at i = 64 of
    // 68 rows a texel row was painted from the next ring's photo row, a
    // stripe across the head).
    for (int size : { 256, 512, 1024 })
        for (int rows = 60; rows <= 80; ++rows) {
            SCOPED_TRACE(testing::Message() << size << " texels, " << rows << " rows");
            float last = -1;
            for (int i = 0; i < size; ++i) {
                int row = -1;
                float along = -1;
                CFaceBuilder::TexelRow(i, size, rows, row, along);
                ASSERT_GE(row, 0);
                ASSERT_LT(row, rows);
                ASSERT_GE(along, 0.0f);
                ASSERT_LE(along, 1.0f);
                const float at = float(row) + along;
                EXPECT_GT(at, last) << i;
                EXPECT_NEAR(at, float(i) * float(rows) / float(size), 1e-3) << i;
                last = at;
            }
        }
}

TEST(FaceBuilder, TextureShowsEachPhotoPixelWhereTheMeshLies)
{
    // The bundled photos' silhouettes filled with a colour that tells the
    // pixel: red half the column, green half the row.
    Inputs in;
    for (CKXDib* photo : { &in.front, &in.side })
        for (int y = 0; y < photo->GetHeight(); ++y)
            for (int x = 0; x < photo->GetWidth(); ++x)
                if (!CFaceBitmapProcessor::IsMask(facetest::At(*photo, x, y)))
                    facetest::Put(*photo, x, y, facetest::Quad(x / 2, y / 2, 100));
    CFaceBuilder builder;
    builder.SetImages(&in.front, &in.side, nullptr);
    builder.SetAdjustIllumination(false);
    CFaceDescription d;
    ASSERT_EQ(1, builder.BuildShell(&d, nullptr));
    CKXDib texture;
    ASSERT_EQ(1, builder.BuildTexture(&d, &texture, nullptr));
    C3DObject object;
    builder.BuildObject(&d, &object, nullptr);
    const CFaceBitmapProcessor bp;
    const float frontCentre = float(bp.FindCenterColumn(in.front)), sideCentre = float(bp.FindCenterColumn(in.side));
    const float ratio = float(in.front.GetHeight()) / float(in.side.GetHeight());

    // The middle of every triangle of the head's middle rows: the texel it
    // shows came from the photo pixel straight in front of it (facing the
    // front, from the front photo; facing the side, from the side photo).
    struct Region {
        const char* name;
        int from, to;   // cells
        bool side;
    } regions[] = { { "front", 27, 37, false }, { "image-left side", 14, 22, true }, { "image-right side", 42, 50, true } };
    for (const Region& region : regions) {
        SCOPED_TRACE(region.name);
        double sum = 0, worst = 0;
        int count = 0;
        for (int r = d.RowCount() / 4; r < d.RowCount() * 3 / 4; ++r)
            for (int j = region.from; j < region.to; ++j)
                for (int n = 2 * j; n < 2 * j + 2; ++n) {
                    const CFaceTriangle& t = (*d.GetRow(r))[size_t(n)];
                    float x = 0, z = 0, u = 0, v = 0;
                    for (const CVertex& c : t.corners)
                        x += c.x / 3, z += c.z / 3, u += c.u / 3, v += c.v / 3;
                    // Only where one photo alone paints the surface: the
                    // two are blended where both see it at a slant.
                    const CVertex* p = t.corners;
                    const float ax = p[1].x - p[0].x, ay = p[1].y - p[0].y, az = p[1].z - p[0].z;
                    const float bx = p[2].x - p[0].x, by = p[2].y - p[0].y, bz = p[2].z - p[0].z;
                    float nx = ay * bz - az * by, nz = ax * by - ay * bx;
                    if (nx * x + nz * z < 0)
                        nx = -nx, nz = -nz;
                    const float slant = std::atan2(std::fabs(nx), nz) * 57.3f;
                    if (region.side ? slant < CTextureBake::kSideOnly : slant > CTextureBake::kFrontOnly)
                        continue;
                    const int column = std::clamp(int(u * 256), 0, 255), row = std::clamp(int(v * 256), 0, 255);
                    const uint32_t texel = bp.GetPixelColor(texture, column, row);
                    const float shown = float(2 * (texel & 0xff)) + 1;
                    const float wanted = region.side ? sideCentre - z / ratio : frontCentre + x;
                    sum += std::fabs(shown - wanted);
                    worst = std::max(worst, double(std::fabs(shown - wanted)));
                    ++count;
                }
        ASSERT_GT(count, 0);
        // Within a texel or two (a texel spans a couple of photo pixels);
        // a mapping that bends u toward the middle misses the side by 8 on
        // average and up to 30.
        EXPECT_LE(sum / count, region.side ? 3.0 : 2.5);
        EXPECT_LE(worst, 9.0);
    }
}
