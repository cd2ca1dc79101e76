// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CFaceBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "face/CFaceBitmapProcessor.h"
#include "face/CPhotoBalance.h"
#include "face/CShellRows.h"
#include "face/BandCorners.h"
#include "face/CEarBuilder.h"
#include "face/CEarHint.h"
#include "face/CHeadOutline.h"
#include "face/CMarkFilter.h"
#include "face/CNoseBuilder.h"
#include "face/CNoseHint.h"
#include "face/CTexturePlacement.h"
#include "face/CTextureBake.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "model/CFaceDescription.h"
#include "base/CProgressSink.h"
#include "model/CVArray.h"

static_assert(CTexturePlacement::kCells == CFaceBuilder::kRingPoints && CTexturePlacement::kFrontFirst == CFaceBuilder::kFrontSectorFirst
        && CTexturePlacement::kFrontEnd == CFaceBuilder::kFrontSectorEnd,
    "the texture placement reads the builder's layout");

namespace {

constexpr uint32_t kSkinTone = 195 | 160 << 8 | 120 << 16;

uint32_t& Remembered()
{
    // One colour for the whole run of a thread: where a photo shows mask
    // the texture continues the last real colour instead of painting
    // magenta. (The 3D view's texture is painted on a thread of its own
    // while a head may be built on the user-interface thread.)
    static thread_local uint32_t colour = kSkinTone;
    return colour;
}

struct Point2 {
    float x, y;
};

// Even-odd scanline fill through pixel centres, in the mask colour.
void FillPolygon(CKXDib& image, const std::vector<Point2>& polygon, const CKXDib* keep, int keepOffset)
{
    if (polygon.size() < 3)
        return;
    const CFaceBitmapProcessor bp;
    float top = polygon[0].y, bottom = polygon[0].y;
    for (const Point2& p : polygon) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y0 = std::max(0, int(std::floor(top)));
    const int y1 = std::min(image.GetHeight() - 1, int(std::ceil(bottom)));
    std::vector<float> crossings;
    for (int y = y0; y <= y1; ++y) {
        const float cy = float(y) + 0.5f;
        crossings.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point2& a = polygon[i];
            const Point2& b = polygon[(i + 1) % polygon.size()];
            if ((a.y <= cy) == (b.y <= cy))
                continue;
            crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int xa = std::max(0, int(std::floor(crossings[i])));
            const int xb = std::min(image.GetWidth() - 1, int(std::ceil(crossings[i + 1])));
            for (int x = xa; x <= xb; ++x) {
                if (keep && y + keepOffset >= 0 && y + keepOffset < keep->GetHeight() && x < keep->GetWidth()
                    && (bp.GetPixelQuad(*keep, x, y + keepOffset) >> 24) > 127)
                    continue;
                bp.SetPixelQuad(image, x, y, CFaceBitmapProcessor::kMaskQuad);
            }
        }
    }
}

} // namespace

CFaceBuilder::CFaceBuilder() = default;

uint32_t CFaceBuilder::RememberedColor() { return Remembered(); }
void CFaceBuilder::ResetRememberedColor() { Remembered() = kSkinTone; }

void CFaceBuilder::SetImages(CKXDib* front, CKXDib* side, CKXDib* third)
{
    m_front = front;
    m_side = side;
    m_third = third;
}

void CFaceBuilder::SetHints(CNoseHint* nose, CEarHint* firstEar, CEarHint* secondEar)
{
    m_nose = nose;
    m_firstEar = firstEar;
    m_secondEar = secondEar;
}

void CFaceBuilder::SetShapeType(int curveWidth)
{
    m_shape = m_baseShape * (curveWidth == 1 ? 0.8f : curveWidth == 2 ? 1.15f : 1.0f);
}

void CFaceBuilder::Report(CProgressSink* progress, int percent)
{
    if (progress)
        progress->SetPos(percent);
}

static bool Usable(const CKXDib* image)
{
    return image && !image->IsEmpty() && image->GetBitsPerPixel() == 32;
}

bool CFaceBuilder::Measure(bool masked, const CKXDib& front, const CKXDib& side)
{
    const CFaceBitmapProcessor bp;
    m_frontHeight = front.GetHeight();
    m_sideHeight = side.GetHeight();
    m_frontCentre = bp.FindCenterColumn(front);
    m_sideCentre = bp.FindCenterColumn(side);
    bp.MeasureProfile(*m_front, m_frontProfile);
    bp.MeasureProfile(*m_side, m_sideProfile);
    if (masked) {
        m_frontProfile.centreX = m_frontCentre;
        m_sideProfile.centreX = m_sideCentre;
        m_frontProfile.bound.top = 0;
        m_sideProfile.bound.top = 0;
    }
    m_ratio = float(m_frontHeight) / float(m_sideHeight);
    return true;
}

void CFaceBuilder::CutPolygon(CKXDib& image, const std::vector<float>& xy, const CKXDib* keep, int keepOffset)
{
    std::vector<Point2> polygon;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        polygon.push_back({ xy[i], xy[i + 1] });
    FillPolygon(image, polygon, keep, keepOffset);
}

CVertex CFaceBuilder::CurvePoint(const CVertex& start, const CVertex& end, const CVertex& corner, float shape, float s)
{
    const float k = std::min(shape / 3.0f, 1.0f);
    return CHeadSection::QuadrantPoint(start, end, corner, k, k, s);
}

void CFaceBuilder::CutHintAreas(CKXDib& front, CKXDib& side) const
{
    CVArray points;
    if (m_nose && m_nose->GetPoints(points, 0, front.GetHeight(), side.GetHeight()) && points.GetSize() >= 5) {
        std::vector<Point2> polygon;
        for (int i : { 0, 1, 2, 4 })
            polygon.push_back({ points[i].z, points[i].sideY });
        FillPolygon(side, polygon, nullptr, 0);
    }
    for (const CEarHint* ear : { m_firstEar, m_secondEar }) {
        points.RemoveAll();
        if (ear && ear->GetPoints(points, 0, front.GetHeight(), side.GetHeight()) && points.GetSize() >= 4) {
            std::vector<Point2> polygon;
            for (int i = 0; i < 4; ++i)
                polygon.push_back({ points[i].x, points[i].y });
            FillPolygon(front, polygon, nullptr, 0);
        }
    }
}

// The start of every shell: working copies of the photos with the
// background masked from the top-left corner, the silhouettes measured, the
// hint areas cut away and the description emptied.
bool CFaceBuilder::PrepareShell(CFaceDescription* description, CKXDib& front, CKXDib& side, CProgressSink* progress)
{
    if (!front.CopyFrom(*m_front) || !side.CopyFrom(*m_side))
        return false;
    Report(progress, 5);
    const CFaceBitmapProcessor bp;
    bp.MagicWand(front, 10, 10);
    bp.MagicWand(side, 10, 10);
    Measure(true, front, side);
    // The outline as a smooth head shows it: a ragged mask edge would put
    // its bites and growths into the rings (the centres stay as measured,
    // which is where the features and the texture place the head).
    m_frontRagged = CHeadOutline::EvenEdge(front);
    m_sideRagged = CHeadOutline::EvenEdge(side);
    CutHintAreas(front, side);
    description->ClearRows();
    Report(progress, 10);
    return true;
}

int CFaceBuilder::BuildShell(CFaceDescription* description, CProgressSink* progress)
{
    if (!description || !Usable(m_front) || !Usable(m_side))
        return 0;
    CKXDib front, side;
    if (!PrepareShell(description, front, side, progress))
        return 0;

    const int hF = m_frontHeight, hS = m_sideHeight;
    std::vector<int> left(hF + 1, 0), right(hF + 1, 0), ahead(hS + 1, 0), behind(hS + 1, 0);
    std::vector<int> across(hF + 1, 0), along(hS + 1, 0);
    for (int y = 0; y < hF; ++y)
        CShellRows::HeadExtent(front, y, m_frontCentre, left[y], right[y], &across[y]);
    for (int y = 0; y < hS; ++y)
        CShellRows::HeadExtent(side, y, m_sideCentre, ahead[y], behind[y], &along[y]);
    CShellRows::MendCrownRows(front, m_frontRagged, m_frontCentre, left, right, across);
    CShellRows::MendCrownRows(side, m_sideRagged, m_sideCentre, ahead, behind, along);
    EaseUnderEars(left, right);

    // Running means take the noise of the magic wand's edge out of the
    // outline; a window reaching a masked row keeps its value, so the top
    // and bottom of the head are not pulled inward.
    // A window reaching a row whose middle lies off the axis (the halves
    // there are not the extents from the centre) keeps its value too.
    auto smooth = [](std::vector<int>& list, int half, const std::vector<int>& shifts) {
        const int n = int(list.size());
        for (int i = half; i <= n - 1 - half; ++i) {
            long long sum = 0;
            bool gap = false;
            for (int k = i - half; k <= i + half; ++k) {
                gap |= list[k] == 0 || shifts[size_t(k)] != 0;
                sum += list[k];
            }
            if (!gap)
                list[i] = int((sum + half) / (2 * half + 1));
        }
    };
    // Five rows: enough for a ragged mask edge; a wider window pulls a
    // round outline inward by a few pixels (the mean of a convex curve
    // lies inside it) and spreads the step where an ear was cut away. A
    // clean edge needs only three, which keep the lips and the chin.
    smooth(left, m_frontRagged ? 2 : 1, across);
    smooth(right, m_frontRagged ? 2 : 1, across);
    smooth(ahead, m_sideRagged ? 2 : 1, along);
    smooth(behind, m_sideRagged ? 2 : 1, along);

    auto at = [](const std::vector<int>& list, int y) { return y >= 0 && y < int(list.size()) ? list[y] : 0; };
    const float sideTop = CShellRows::SideTopEdge(ahead, behind, m_ratio);
    // The head's cross-section: the vault's from the crown (the first ring)
    // to the brow (the nose's top), the face's down to the chin (found below
    // the nose), the jaw's under it, the neck's further down.
    CHeadSection::Chin chin;
    CHeadSection::Skull skull;
    CVArray nosePoints;
    if (m_nose && m_nose->GetPoints(nosePoints, 0, hF, hS) && nosePoints.GetSize() >= 5) {
        chin = CHeadSection::FindChin(ahead, int(nosePoints[2].sideY), m_ratio, hF);
        skull.brow = nosePoints[0].sideY * m_ratio / float(hF);
    }
    auto ring = [&](float t, float shape, bool closed) {
        const int yF = int(std::floor(t * float(hF)));
        // A ring carries its photo row's outline at the row's middle; the
        // closing points lie on the pixel edge above the first head row
        // and below the last.
        RingSpec r { CShellRows::RingHeight(yF, hF, closed, sideTop), float(at(left, yF)), float(at(right, yF)),
                     CShellRows::SideRowValue(ahead, yF, m_ratio) * m_ratio, CShellRows::SideRowValue(behind, yF, m_ratio) * m_ratio, shape };
        // A side photo column further right lies further back.
        r.shiftX = float(at(across, yF));
        r.shiftZ = -CShellRows::SideRowValue(along, yF, m_ratio) * m_ratio;
        if (closed)
            r.leftWidth = r.rightWidth = r.frontDepth = r.backDepth = 0;
        CHeadSection::ShapeAt(r, t, chin, skull, shape, m_shape / m_baseShape);
        return r;
    };
    auto shapeAt = [&](float t) { return m_shape - 1.65f * std::max(t - 0.6f, 0.0f); };
    float laterTop = -1;
    const auto hasHead = CShellRows::HeadRows(left, right, hF, ahead, behind, hS, &laterTop);

    const std::vector<float> heights = ShellHeights(hasHead, ahead, behind, laterTop);
    if (!heights.empty())
        skull.top = heights.front();
    int slice = 0;
    for (size_t k = 0; k + 1 < heights.size(); ++k) {
        Report(progress, 10 + int(30 * heights[k]));
        const float ta = heights[k], tb = heights[k + 1];
        const RingSpec upper = ring(ta, shapeAt(ta), k == 0);
        const RingSpec lower = ring(tb, shapeAt(tb), k + 2 == heights.size());
        AddBand(*description, BuildRing(upper), BuildRing(lower), slice);
        ++slice;
    }
    return 1;
}

// Behind an ear the front photo shows the ear, not the head: its cut
// area leaves the head running straight down the box's inner edge and
// stepping in to the jaw below the lobe, a ledge round the head that
// creases it under side light. Over the ear's lower half the hidden
// outline comes in smoothly, three quarters of the way to the first row
// below the ear (the skull narrowing to the jaw behind the lobe, as heads
// do; the last quarter stays, as the ear's box may end a row off the
// photo's ear).
std::vector<float> CFaceBuilder::ShellHeights(const std::function<bool(float)>& hasHead, const std::vector<int>& ahead,
    const std::vector<int>& behind, float laterTop) const
{
    CVArray nosePoints;
    const bool nose = m_nose && m_nose->GetPoints(nosePoints, 0, m_frontHeight, m_sideHeight) && nosePoints.GetSize() >= 5;
    return CShellRows::Heights(hasHead, ahead, behind, m_frontHeight, m_sideHeight, laterTop,
        nose ? nosePoints[2].sideY * m_ratio : -1.0f);
}

void CFaceBuilder::EaseUnderEars(std::vector<int>& left, std::vector<int>& right) const
{
    CVArray points;
    for (const CEarHint* ear : { m_firstEar, m_secondEar }) {
        points.RemoveAll();
        if (!ear || !ear->GetPoints(points, 0, m_frontHeight, m_sideHeight) || points.GetSize() < 4)
            continue;
        float top = points[0].y, bottom = points[0].y, x = 0;
        for (int i = 0; i < 4; ++i) {
            top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
            x += points[i].x / 4;
        }
        std::vector<int>& list = x < float(m_frontCentre) ? left : right;
        const int n = int(list.size());
        const int first = std::max(int(std::ceil((top + bottom) / 2)), 0);
        const int below = int(std::ceil(bottom));
        if (below <= first || below >= n || list[size_t(below)] <= 0)
            continue;
        const int jaw = list[size_t(below)];
        for (int y = first; y < below; ++y) {
            if (list[size_t(y)] <= jaw)
                continue;
            const float t = float(y - first + 1) / float(below - first + 1);
            const float s = 0.75f * t * t * (3 - 2 * t);
            list[size_t(y)] = int(std::lround(float(list[size_t(y)]) + s * float(jaw - list[size_t(y)])));
        }
    }
}

CFaceBuilder::Ring CFaceBuilder::BuildRing(const RingSpec& spec) const
{
    return CHeadSection::Ring(spec, m_shape, m_shape / m_baseShape);
}

void CFaceBuilder::AddBand(CFaceDescription& description, const Ring& upper, const Ring& lower, int slice) const
{
    int index[4][3];
    bool fromUpper[4][3];
    for (int i = 1; i < kRingPoints; i += 2) {
        const int e = (i + 1) % kRingPoints;
        BandCorners(slice % 2 != 0, i - 1, i, e, i - 1, i, e, index, fromUpper);
        for (int k = 0; k < 4; ++k) {
            const int cell = k < 2 ? i - 1 : i;
            CVertex c[3];
            for (int n = 0; n < 3; ++n) {
                c[n] = fromUpper[k][n] ? upper[index[k][n]] : lower[index[k][n]];
                SetPhotoCoordinates(c[n], cell, index[k][n]);
            }
            description.AddFaceTriangle(slice, cell, c[0], c[1], c[2]);
        }
    }
}

void CFaceBuilder::SetPhotoCoordinates(CVertex& v, int cell, int column) const
{
    v.f[0] = (cell >= kFrontSectorFirst && cell < kFrontSectorEnd) ? 1.0f : 0.0f;

    const float sideWidth = float(m_sideProfile.frame.Width());
    const float sideHeight = float(m_sideProfile.frame.Height());
    // Where the point lies in each photo, as the photo sees it (straight
    // on, no perspective): the texture then shows each photo pixel where
    // the mesh lies under it. (Bending u toward the middle, as an older
    // mapping did, painted the side of the head up to 30 pixels off.)
    v.f[1] = sideWidth > 0 ? (float(m_sideProfile.centreX) - v.z / m_ratio) / sideWidth : 0;
    v.f[2] = std::max(sideHeight > 0 ? (v.y / m_ratio) / sideHeight : 0, 0.02f);

    const float frontWidth = float(m_frontProfile.frame.Width());
    const float frontHeight = float(m_frontProfile.frame.Height());
    v.u = (v.z >= 0 && frontWidth > 0) ? (float(m_frontProfile.centreX) + v.x) / frontWidth : 0;
    v.v = std::max(frontHeight > 0 ? v.y / frontHeight : 0, 0.02f);

    // Keeps the seam's last column apart from the first when the mesh
    // shares equal corners: the two carry different texture u.
    if (cell == 63 && column == 0)
        v.z -= 0.00001f;
}

void CFaceBuilder::TexelRow(int i, int size, int rows, int& row, float& along)
{
    const float q = float(size) / float(std::max(rows, 1));
    row = std::clamp(int(float(i) / q), 0, std::max(rows, 1) - 1);
    // From the same division as the row: fmod(i, q) rounds the other way
    // at some block edges (i = 64 of 68 rows), which painted the far edge
    // of the block there, a stripe of the wrong photo row across the head.
    along = std::clamp(float(i) / q - float(row), 0.0f, 1.0f);
}

int CFaceBuilder::BuildTexture(CFaceDescription* description, CKXDib* texture, CProgressSink* progress)
{
    if (!description || !texture || !Usable(m_front) || !Usable(m_side) || description->RowCount() == 0)
        return 0;
    const int rows = description->RowCount();
    const int size = m_textureSize, block = size / kRingPoints;
    if (!texture->Create(size, size, 32))
        return 0;
    m_placement.Record(*description, float(m_sideProfile.frame.Width()));
    const CFaceBitmapProcessor bp;
    if (m_adjustIllumination) {
        Report(progress, 42);
        CPhotoBalance::MatchColours(*m_front, *m_side);
        bp.AdjustIllumination(*m_front);
        Report(progress, 45);
        bp.AdjustIllumination(*m_side);
    }

    Report(progress, 45);
    if (!CTextureBake::Paint(*description, *m_front, *m_side, *texture, Remembered(), progress, m_adjustIllumination))
        return 0;
    Report(progress, 65);

    // The shell's corners now point into their cells' blocks. (Cell 0 is
    // not pulled back: BuildObject gives every corner its own column's u,
    // so cells 0 and 1 share their corners like all others and the back of
    // the head has no crease.)
    for (int r = 0; r < rows; ++r) {
        CFaceDescription::Row* row = description->GetRow(r);
        if (!row)
            continue;
        for (int j = 0; j < 64; ++j)
            for (int n = 2 * j; n < 2 * j + 2 && n < int(row->size()); ++n)
                for (CVertex& c : (*row)[n].corners) {
                    c.u = float(std::min(64, j + 1)) / 64;
                    c.v = c.f[2];
                }
    }

    // The back quadrants, from the back column to four cells short of the
    // side columns (the ears lie beyond).
    CMarkFilter::Apply(*texture, 12 * block);

    // The crown: one flat colour over the top rows.
    const uint32_t crown = bp.GetPixelColor(*texture, size / 4, 10 * size / 256);
    for (int y = 0; y <= int(float(size) * 0.02f); ++y)
        for (int x = 0; x < size; ++x)
            bp.SetPixelColor(*texture, x, y, crown);
    return 1;
}

void CFaceBuilder::BuildObject(CFaceDescription* description, C3DObject* object, CProgressSink* progress)
{
    if (!description || !object)
        return;
    const int rows = description->RowCount();
    if (m_placement.Rows() == rows && rows > 0) {
        // The texture's rows are shared out evenly over the description's
        // rows, so a ring's v is its row's edge in the texture, not its
        // height in the photo; and every corner takes its own column's u
        // (the corners of one cell are not all at the cell's right edge).
        for (int r = 0; r < rows; ++r) {
            CFaceDescription::Row* row = description->GetRow(r);
            if (!row)
                continue;
            int index[4][3];
            bool upper[4][3];
            BandCorners(r % 2 != 0, 0, 1, 2, 0, 1, 2, index, upper);
            for (size_t n = 0; n < row->size(); ++n) {
                CFaceTriangle& t = (*row)[n];
                // The nose's corners point into the shell's layout already.
                if (n >= kShellTriangles && r == rows / 2 && n < kShellTriangles + m_noseTriangles)
                    continue;
                if (n >= kShellTriangles) {
                    for (CVertex& c : t.corners) {
                        // Where the corner lies in both photos, as a shell
                        // corner there would; the back of an ear where the
                        // skin behind it lies.
                        CVertex source = c;
                        if (c.f[0] == CEarBuilder::kSkinSource)
                            source.z = c.f[1], source.y = c.f[2];
                        CVertex photo = source;
                        SetPhotoCoordinates(photo, 32, 1);
                        m_placement.Place(source, photo);
                        c.u = source.u;
                        c.v = source.v;
                    }
                    continue;
                }
                const int k = int(n % 4), first = int(n / 4) * 2;
                for (int c = 0; c < 3; ++c) {
                    t.corners[c].u = float(first + index[k][c]) / kRingPoints;
                    t.corners[c].v = 1 - (float(r) + (upper[k][c] ? 0 : 1)) / float(rows);
                }
            }
        }
    }
    // The nose takes the place of the shell cells it covers: in the object
    // their triangles shrink to a point (the description keeps them).
    std::vector<std::pair<CFaceTriangle*, CFaceTriangle>> hidden;
    m_noseCells.Hide(*description, hidden);
    object->Clear();
    description->BuildMesh(*object, progress);
    for (const auto& [t, kept] : hidden)
        *t = kept;
    object->ComputeNormals();
    Report(progress, 95);
}

int CFaceBuilder::AddFeatures(CFaceDescription* description)
{
    if (!description || !Usable(m_front) || !Usable(m_side))
        return 0;
    // The features are placed on the photos as handed over, so measure
    // those rather than the masked copies.
    Measure(false, *m_front, *m_side);
    // BuildObject maps the features' corners to the photos as the shell's
    // were mapped: about the head's centre columns, not the photos' middle
    // (that put the ears' and the nose's pictures a few pixels off).
    m_frontProfile.centreX = m_frontCentre;
    m_sideProfile.centreX = m_sideCentre;
    const PhotoFrame frame { m_frontHeight, m_sideHeight, m_frontCentre, m_sideCentre, m_ratio };
    CHeadOutline sideOutline;
    CFaceDescription nose;
    m_noseCells = {};
    m_noseTriangles = 0;
    if (m_nose
        && CNoseBuilder(*description, frame, sideOutline.Make(*m_side, true) ? &sideOutline : nullptr)
               .Build(*m_nose, nose, m_noseCells)) {
        m_noseTriangles = nose.GetRow(0)->size();
        // Stitched already: its edge runs through the shell's own corners
        // (a merge would move its extreme corners onto other ones).
        for (const CFaceTriangle& t : *nose.GetRow(0))
            description->AddFaceTriangle(description->RowCount() / 2, CFaceTriangle::kMergedTag, t.corners[0],
                t.corners[1], t.corners[2]);
    }
    CHeadOutline frontOutline;
    const CHeadOutline* outline = (m_firstEar || m_secondEar) && frontOutline.Make(*m_front, true) ? &frontOutline : nullptr;
    const CEarBuilder ears(*description, frame, outline);
    for (const bool first : { true, false }) {
        const CEarHint* hint = first ? m_firstEar : m_secondEar;
        CFaceDescription ear;
        if (hint && ears.Build(*hint, first, first ? 16 : 48, ear))
            description->MergeEar(ear);
    }
    return 1;
}
