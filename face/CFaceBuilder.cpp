// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CFaceBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "face/CFaceBitmapProcessor.h"
#include "face/CPhotoBalance.h"
#include "face/CCrownArc.h"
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

// Pixels the outline may stand off the straight line between two rings
// before a ring goes in between.
constexpr float kBend = 1.5f;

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
        HeadExtent(front, y, m_frontCentre, left[y], right[y], &across[y]);
    for (int y = 0; y < hS; ++y)
        HeadExtent(side, y, m_sideCentre, ahead[y], behind[y], &along[y]);
    MendCrownRows(front, m_frontRagged, m_frontCentre, left, right, across);
    MendCrownRows(side, m_sideRagged, m_sideCentre, ahead, behind, along);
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
    const float sideTop = SideTopEdge(ahead, behind, m_ratio);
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
        RingSpec r { RingHeight(yF, hF, closed, sideTop), float(at(left, yF)), float(at(right, yF)),
                     SideRowValue(ahead, yF, m_ratio) * m_ratio, SideRowValue(behind, yF, m_ratio) * m_ratio, shape };
        // A side photo column further right lies further back.
        r.shiftX = float(at(across, yF));
        r.shiftZ = -SideRowValue(along, yF, m_ratio) * m_ratio;
        if (closed)
            r.leftWidth = r.rightWidth = r.frontDepth = r.backDepth = 0;
        CHeadSection::ShapeAt(r, t, chin, skull, shape, m_shape / m_baseShape);
        return r;
    };
    auto shapeAt = [&](float t) { return m_shape - 1.65f * std::max(t - 0.6f, 0.0f); };
    float laterTop = -1;
    const auto hasHead = HeadRows(left, right, hF, ahead, behind, hS, &laterTop);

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

std::vector<float> CFaceBuilder::ShellHeights(const std::function<bool(float)>& hasHead, const std::vector<int>& ahead,
    const std::vector<int>& behind, float laterTop) const
{
    // Where the profile bends sharply between two rings (round the chin,
    // the lips, a crown whose first row is much narrower than the next) a
    // ring on the row that stands furthest off keeps the straight band from
    // cutting the corner; the last steps before the bottom's closing point
    // are split already. (The front outline is left alone: below an ear cut
    // away it steps in to the jaw, and a ring on the step creases the
    // cheek.)
    const int hF = m_frontHeight, hS = m_sideHeight;
    auto at = [](const std::vector<int>& list, int y) { return y >= 0 && y < int(list.size()) ? list[y] : 0; };
    const std::vector<float> even = RingHeights(hasHead);
    std::vector<float> heights;
    for (size_t k = 0; k < even.size(); ++k) {
        heights.push_back(even[k]);
        if (k < 1 || k + 4 >= even.size())
            continue;
        // The row between the two rings that stands furthest off the
        // straight line between theirs (a one-row notch under the lip as
        // much as a bend round the chin).
        const float ta = even[k], tb = even[k + 1];
        const int ya = int(std::floor(ta * float(hS))), yb = int(std::floor(tb * float(hS)));
        float worst = 0;
        int worstRow = -1;
        for (int y = ya + 1; y < yb; ++y)
            for (const std::vector<int>* list : { &ahead, &behind }) {
                const float s = float(y - ya) / float(yb - ya);
                const float off = std::fabs(float(at(*list, y)) - (float(at(*list, ya)) * (1 - s) + float(at(*list, yb)) * s));
                if (off > worst)
                    worst = off, worstRow = y;
            }
        if (worst > kBend)
            heights.push_back((float(worstRow) + 0.5f) / float(hS));
    }
    // The nose's bottom is stitched to the nearest shell corner; without a
    // ring on its row that corner may lie half a ring step above it, which
    // lifts the nose's underside off the lip and notches the profile there.
    // The photo whose head begins a row or two below the crown's start gets
    // a ring on its own top row, which the crown's first steps may skip.
    if (laterTop >= 0 && heights.size() > 4) {
        const float t = laterTop + 0.5f / float(hF);
        auto sameRow = [&](float h) { return int(std::floor(h * float(hF))) == int(std::floor(t * float(hF))); };
        const auto next = std::upper_bound(heights.begin() + 1, heights.end() - 1, t);
        if (next != heights.end() - 1 && !sameRow(*(next - 1)) && !sameRow(*next))
            heights.insert(next, t);
    }
    CVArray nosePoints;
    if (m_nose && heights.size() > 8 && m_nose->GetPoints(nosePoints, 0, hF, hS) && nosePoints.GetSize() >= 5) {
        const float t = (nosePoints[2].sideY * m_ratio + 0.25f) / float(hF);
        const auto next = std::upper_bound(heights.begin() + 4, heights.end() - 4, t);
        if (next != heights.end() - 4 && (t - *(next - 1)) * float(hF) > 2 && (*next - t) * float(hF) > 2)
            heights.insert(next, t);
    }
    return heights;
}

std::function<bool(float)> CFaceBuilder::HeadRows(const std::vector<int>& left, const std::vector<int>& right, int hF,
    const std::vector<int>& ahead, const std::vector<int>& behind, int hS, float* laterTop)
{
    auto row = [](float t, int height) { return int(std::floor(t * float(height))); };
    auto shows = [](const std::vector<int>& a, const std::vector<int>& b, int y) {
        return y >= 0 && y < int(a.size()) && y < int(b.size()) && (a[size_t(y)] || b[size_t(y)]);
    };
    // The first row (as a fraction of the height) each photo shows the head
    // on, three pixels wide at least (not a speck above the crown).
    auto first = [&](const std::vector<int>& a, const std::vector<int>& b, int height) {
        for (int y = 0; y < height; ++y)
            if (shows(a, b, y) && a[size_t(y)] + b[size_t(y)] >= 3)
                return float(y) / float(height);
        return 1.0f;
    };
    const float topF = first(left, right, hF), topS = first(ahead, behind, hS);
    auto width = [&](float t) {
        const int yF = row(t, hF), yS = row(t, hS);
        return shows(left, right, yF) ? left[size_t(yF)] + right[size_t(yF)] : ahead[size_t(yS)] + behind[size_t(yS)];
    };
    // Up to two rows apart, and the earlier top a row of the head's own
    // width (not a tuft a ragged edge grew); else the photos are not lined
    // up and the shell starts where both show the head.
    const bool apart = std::fabs(topF - topS) * float(hF) <= 2.5f && topF < 1 && topS < 1
        && 2 * width(std::min(topF, topS)) >= width(std::max(topF, topS));
    const float top = apart ? std::min(topF, topS) : 2.0f;
    const float both = std::max(topF, topS);
    if (laterTop)
        *laterTop = apart && both > top ? both : -1.0f;
    return [&left, &right, &ahead, &behind, hF, hS, top, both, row, shows](float t) {
        const bool front = shows(left, right, row(t, hF)), side = shows(ahead, behind, row(t, hS));
        return (front && side) || (t >= top && t < both && (front || side));
    };
}

std::vector<float> CFaceBuilder::RingHeights(const std::function<bool(float)>& hasHead)
{
    // The heights of the rings from the top down. The crown closes in a
    // point on the first row that shows the head (HeadRows), and the first
    // step below it is split so the top of the skull stays round: a ring on
    // each of the first three rows of a 512-row photo (where the outline
    // widens fastest), one more half-way; then one ring every 1/64 of the
    // photo height.
    std::vector<float> heights;
    float t = 0;
    while (t < 1 && !hasHead(t))
        t += 0.001f;
    if (t < 1) {
        constexpr float kStep = 0.015625f;
        for (float k : { 0.0f, 1.0f / 16, 3.0f / 16, 5.0f / 16, 9.0f / 16 })
            heights.push_back(t + kStep * k);
        t += kStep;
        while (t < 1 && hasHead(t)) {
            heights.push_back(t);
            t += kStep;
        }
        // The bottom closes in a point on the row below the last one that
        // shows the head (not a step further down, which hangs a cone under
        // the head), with the last step split as the first.
        float end = heights.back();
        while (end < 1 && hasHead(end))
            end += 0.001f;
        const float last = heights.back();
        if (end - last > kStep / 4)
            for (float k : { 9.0f / 16, 4.0f / 16, 1.0f / 16 })
                heights.push_back(end - (end - last) * k);
        heights.push_back(end);
    }
    return heights;
}

float CFaceBuilder::SideTopEdge(const std::vector<int>& ahead, const std::vector<int>& behind, float ratio)
{
    size_t y = 0;
    while (y < ahead.size() && y < behind.size() && !ahead[y] && !behind[y])
        ++y;
    return float(y) * ratio;
}

float CFaceBuilder::RingHeight(int yF, int hF, bool closed, float sideTop)
{
    if (!closed)
        return float(hF - yF) - 0.5f;
    // The crown closes on the top edge of the front's first head row, or
    // on the side photo's where that lies higher within the row above (a
    // side photo of another size): closing lower narrows the side's first
    // row to a fraction of its width.
    if (2 * yF < hF)
        return float(hF) - std::max(float(yF) - 1, std::min(float(yF), sideTop));
    return float(hF - yF);
}

float CFaceBuilder::SideRowValue(const std::vector<int>& list, int yF, float ratio)
{
    // Row k's middle lies at k + 0.5 in side rows.
    const float at = (float(yF) + 0.5f) / ratio - 0.5f;
    const int k = int(std::floor(at));
    const float f = at - float(k);
    auto value = [&](int y) { return y >= 0 && y < int(list.size()) ? list[size_t(y)] : 0; };
    const int a = value(k), b = value(k + 1);
    if (a == 0 || b == 0)
        return float(f < 0.5f ? a : b);
    return float(a) + f * float(b - a);
}

// How far a row's head reaches to each side of column x, to the outer
// pixel edges: from x outward across gaps of up to kGap mask pixels (a
// ragged mask edge; a hint area cut away is wider). A row whose pixel at x
// is mask (the top of a head leaning to one side, a hole at the top of a
// ragged mask) takes its outermost head pixels, the side without head
// then reaching 0. Both 0 for a row without head.
void CFaceBuilder::HeadExtent(const CKXDib& image, int y, int x, int& left, int& right, int* shift)
{
    if (shift)
        *shift = 0;
    constexpr int kGap = 3;
    const CFaceBitmapProcessor bp;
    left = right = 0;
    const int w = image.GetWidth();
    if (y < 0 || y >= image.GetHeight() || x < 0 || x >= w)
        return;
    auto head = [&](int c) { return !CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(image, c, y)); };
    if (!head(x)) {
        int first = -1, last = -1;
        for (int c = 0; c < w; ++c)
            if (head(c)) {
                if (first < 0)
                    first = c;
                last = c;
            }
        if (first >= 0 && shift) {
            left = (last + 1 - first) / 2;
            right = last + 1 - first - left;
            *shift = first + left - x;
        } else if (first >= 0) {
            left = std::max(x - first, 0);
            right = std::max(last + 1 - x, 0);
        }
        return;
    }
    auto reach = [&](int step) {
        int c = x, k = x + step;
        while (k >= 0 && k < w && std::abs(k - c) <= kGap + 1) {
            if (head(k))
                c = k;
            k += step;
        }
        return c;
    };
    left = x - reach(-1);
    right = reach(1) + 1 - x;
}

void CFaceBuilder::MendCrownRows(const CKXDib& image, bool ragged, int centre, std::vector<int>& lower,
    std::vector<int>& upper, std::vector<int>& shift)
{
    if (ragged) {
        CCrownArc::Mend(lower, upper, shift, centre);
        return;
    }
    const int rows = std::min({ int(lower.size()), int(upper.size()), int(shift.size()), image.GetHeight() });
    int top = 0;
    while (top < rows && !lower[size_t(top)] && !upper[size_t(top)])
        ++top;
    for (int y = top; y < std::min(rows, top + CCrownArc::kMendRows); ++y) {
        // A row off the centre column is measured to its outermost pixels
        // already.
        if (shift[size_t(y)] != 0 || (!lower[size_t(y)] && !upper[size_t(y)]))
            continue;
        const uint32_t* row = CBitmapProcessor::Row32(image, y);
        int first = -1, last = -1;
        for (int c = 0; c < image.GetWidth(); ++c)
            if (!CFaceBitmapProcessor::IsMask(row[c])) {
                if (first < 0)
                    first = c;
                last = c;
            }
        if (first < 0)
            continue;
        lower[size_t(y)] = std::max(lower[size_t(y)], centre - first);
        upper[size_t(y)] = std::max(upper[size_t(y)], last + 1 - centre);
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
