// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CShellRows.h"

#include <algorithm>
#include <cmath>

#include "face/CCrownArc.h"
#include "face/CFaceBitmapProcessor.h"
#include "image/CKXDib.h"

// Pixels the outline may stand off the straight line between two rings
// before a ring goes in between.
static constexpr float kBend = 1.5f;

std::vector<float> CShellRows::Heights(const std::function<bool(float)>& hasHead, const std::vector<int>& ahead,
    const std::vector<int>& behind, int hF, int hS, float laterTop, float noseBottom)
{
    // Where the profile bends sharply between two rings (round the chin,
    // the lips, a crown whose first row is much narrower than the next) a
    // ring on the row that stands furthest off keeps the straight band from
    // cutting the corner; the last steps before the bottom's closing point
    // are split already. (The front outline is left alone: below an ear cut
    // away it steps in to the jaw, and a ring on the step creases the
    // cheek.)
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
    // The photo whose head begins a row or two below the crown's start gets
    // a ring on its own top row, which the crown's first steps may skip.
    if (laterTop >= 0 && heights.size() > 4) {
        const float t = laterTop + 0.5f / float(hF);
        auto sameRow = [&](float h) { return int(std::floor(h * float(hF))) == int(std::floor(t * float(hF))); };
        const auto next = std::upper_bound(heights.begin() + 1, heights.end() - 1, t);
        if (next != heights.end() - 1 && !sameRow(*(next - 1)) && !sameRow(*next))
            heights.insert(next, t);
    }
    // The nose's bottom is stitched to the nearest shell corner; without a
    // ring on its row that corner may lie half a ring step above it, which
    // lifts the nose's underside off the lip and notches the profile there.
    if (noseBottom >= 0 && heights.size() > 8) {
        const float t = (noseBottom + 0.25f) / float(hF);
        const auto next = std::upper_bound(heights.begin() + 4, heights.end() - 4, t);
        if (next != heights.end() - 4 && (t - *(next - 1)) * float(hF) > 2 && (*next - t) * float(hF) > 2)
            heights.insert(next, t);
    }
    return heights;
}

std::function<bool(float)> CShellRows::HeadRows(const std::vector<int>& left, const std::vector<int>& right, int hF,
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

std::vector<float> CShellRows::RingHeights(const std::function<bool(float)>& hasHead)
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

float CShellRows::SideTopEdge(const std::vector<int>& ahead, const std::vector<int>& behind, float ratio)
{
    size_t y = 0;
    while (y < ahead.size() && y < behind.size() && !ahead[y] && !behind[y])
        ++y;
    return float(y) * ratio;
}

float CShellRows::RingHeight(int yF, int hF, bool closed, float sideTop)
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

float CShellRows::SideRowValue(const std::vector<int>& list, int yF, float ratio)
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
void CShellRows::HeadExtent(const CKXDib& image, int y, int x, int& left, int& right, int* shift)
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

void CShellRows::MendCrownRows(const CKXDib& image, bool ragged, int centre, std::vector<int>& lower,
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
