// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CFaceBitmapProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "face/CColorMatcher.h"
#include "image/CKXDib.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292;
constexpr double kByteScale = 0.003921569; // 1 / 255
constexpr double kPi = 3.1415927;

bool NoTurn(double angle)
{
    return std::fmod(std::fabs(angle), 360.0) < 0.00000000001;
}

// Scanline flood fill with an explicit stack of seeds, so that no region
// touches the call stack. A pixel is open when it matches the seed colour
// and has not been filled; every filled span is the whole open run around
// its seed, and every open run next to a filled span gets a seed. So the
// filled set is exactly the 4-connected set of matching pixels around the
// seed, whatever the order of visits.
void Flood(CKXDib& image, int x0, int y0, uint32_t seed)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    CColorMatcher matcher(seed);
    // Filled pixels normally stop matching (their alpha changes to 0). For
    // a seed with alpha 0 near the mask colour they would not, and the fill
    // would never end: then filled pixels are remembered aside.
    const bool remember = matcher.Matches(CBitmapProcessor::kMaskQuad);
    std::vector<uint8_t> filled(remember ? size_t(w) * size_t(h) : 0);
    auto open = [&](const uint32_t* row, int x, int y) {
        return matcher.Matches(row[x]) && !(remember && filled[size_t(y) * size_t(w) + size_t(x)]);
    };

    struct Seed {
        int x, y;
    };
    std::vector<Seed> stack{{x0, y0}};
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        uint32_t* row = CBitmapProcessor::Row32(image, s.y);
        if (!open(row, s.x, s.y))
            continue;
        int left = s.x, right = s.x;
        while (left > 0 && open(row, left - 1, s.y))
            --left;
        while (right < w - 1 && open(row, right + 1, s.y))
            ++right;
        for (int i = left; i <= right; ++i) {
            row[i] = CBitmapProcessor::kMaskQuad;
            if (remember)
                filled[size_t(s.y) * size_t(w) + size_t(i)] = 1;
        }
        // The row above is pushed first, so the row below is visited first.
        for (const int y : {s.y - 1, s.y + 1}) {
            if (y < 0 || y >= h)
                continue;
            const uint32_t* next = CBitmapProcessor::Row32(image, y);
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool o = open(next, i, y);
                if (o && !inRun)
                    stack.push_back({i, y});
                inRun = o;
            }
        }
    }
}

} // namespace

double CFaceBitmapProcessor::ColorDistance(uint32_t a, uint32_t b)
{
    const double ra = a >> 16 & 0xff, ga = a >> 8 & 0xff, ba = a & 0xff;
    const double rb = b >> 16 & 0xff, gb = b >> 8 & 0xff, bb = b & 0xff;
    const double la = std::sqrt(ra * ra + ga * ga + ba * ba);
    const double lb = std::sqrt(rb * rb + gb * gb + bb * bb);
    const double lengthDifference = std::fabs(lb - la);
    if (ra == ga && ga == ba && rb == gb && gb == bb)
        return lengthDifference > 80 ? 5 : 0;
    // Colours of equal length are told apart by their angle like any others:
    // pure red and pure blue are as long as each other.
    const double factor = lengthDifference > 80 ? 5 : 1;
    double k = 0; // cosine of the angle; black has no direction
    if (la > 0 && lb > 0)
        k = (ra / la) * (rb / lb) + (ga / la) * (gb / lb) + (ba / la) * (bb / lb);
    // Channels are never negative, so k lies in [0, 1] up to rounding;
    // parallel colours come out a hair either side of 1.
    if (k > 1 - 1e-12)
        return 0;
    return std::acos(k) * factor;
}

int CFaceBitmapProcessor::MagicWand(CKXDib& image, int x, int y) const
{
    if (!Is32(image) || !Inside(image, x, y))
        return 0;
    const uint32_t seed = GetPixelQuad(image, x, y);
    if (IsMask(seed))
        return 1;
    try {
        Flood(image, x, y, seed);
    } catch (const std::exception&) {
        return 0;
    }
    image.SetModified(1);
    return 1;
}

int CFaceBitmapProcessor::RowExtent(const CKXDib& image, int y, int x, int& left, int& right) const
{
    left = right = 0;
    if (!Is32(image) || !Inside(image, x, y))
        return 0;
    const uint32_t* row = Row32(image, y);
    if (IsMask(row[x]))
        return 1;
    int l = x;
    while (l > 0 && !IsMask(row[l]))
        --l;
    int r = x;
    while (r < image.GetWidth() && !IsMask(row[r]))
        ++r;
    left = x - l;
    right = r - x;
    return 1;
}

int CFaceBitmapProcessor::FindCenterColumn(const CKXDib& image) const
{
    if (!Is32(image))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    long long sum = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = Row32(image, y);
        int a = 0;
        while (a < w && IsMask(row[a]))
            ++a;
        int b = w - 1;
        while (b > 0 && IsMask(row[b]))
            --b;
        sum += a + (b - a) / 2;
    }
    return int(sum / h);
}

int CFaceBitmapProcessor::MeasureProfile(const CKXDib& image, SilhouetteProfile& profile) const
{
    if (!Is32(image))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    try {
        profile.leftExtents.assign(size_t(h), 0);
        profile.rightExtents.assign(size_t(h), 0);
    } catch (const std::exception&) {
        FreeProfile(profile);
        return 0;
    }
    const int cx = w / 2;
    profile.frame = {0, 0, w, h};
    profile.centreX = cx;
    profile.centreY = h / 2;
    profile.bound = {cx, 0, cx, h};
    profile.image = &image;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = Row32(image, y);
        int l = cx;
        while (l > 1 && !IsMask(row[l]))
            --l;
        int r = cx;
        while (r < w - 1 && !IsMask(row[r]))
            ++r;
        profile.leftExtents[size_t(y)] = cx - l;
        profile.rightExtents[size_t(y)] = r - cx;
        profile.bound.left = std::min(profile.bound.left, l);
        profile.bound.right = std::max(profile.bound.right, r);
    }
    return 1;
}

void CFaceBitmapProcessor::FreeProfile(SilhouetteProfile& profile) const
{
    profile = SilhouetteProfile{};
}

int CFaceBitmapProcessor::FindHeadTop(const CKXDib& image) const
{
    if (!Is32(image))
        return -1;
    const int w = image.GetWidth(), h = image.GetHeight();
    int y = 0;
    while (y < h && IsMask(Row32(image, y)[w / 2]))
        ++y;
    if (y == h)
        return -1;
    for (--y; y >= 0; --y) {
        const uint32_t* row = Row32(image, y);
        if (std::all_of(row, row + w, IsMask))
            return y;
    }
    return -1;
}

int CFaceBitmapProcessor::AdjustIllumination(CKXDib& image) const
{
    if (!Is32(image))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    const int m = FindCenterColumn(image);
    double leftSum = 0, rightSum = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = Row32(image, y);
        double sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (int x = 0; x < w; ++x) {
            if (IsMask(row[x]))
                continue;
            const int side = x < m ? 0 : 1;
            const int maxChannel = int(std::max({row[x] >> 16 & 0xff, row[x] >> 8 & 0xff, row[x] & 0xff}));
            sums[side] += maxChannel * kByteScale;
            ++counts[side];
        }
        if (counts[0])
            leftSum += sums[0] / counts[0];
        if (counts[1])
            rightSum += sums[1] / counts[1];
    }
    const double slope = 3 * (rightSum / h - leftSum / h) / w;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = Row32(image, y);
        for (int x = 0; x < w; ++x) {
            if (IsMask(row[x]))
                continue;
            double hue, saturation, value;
            RgbToHsv(int(row[x] >> 16 & 0xff), int(row[x] >> 8 & 0xff), int(row[x] & 0xff), hue, saturation, value);
            value = std::clamp(value + (m - x) * slope, 0.0, 1.0);
            saturation = std::clamp(saturation * 1.05, 0.0, 1.0);
            int r, g, b;
            HsvToRgb(hue, saturation, value, r, g, b);
            row[x] = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
    image.SetModified(1);
    return 1;
}

int CFaceBitmapProcessor::Turn(const CKXDib& source, CKXDib& destination, double angle) const
{
    if (!Is32(source) || !std::isfinite(angle))
        return 0;
    if (NoTurn(angle))
        return &source == &destination ? 1 : destination.CopyFrom(source);
    const int m = FindCenterColumn(source);
    if (m <= 1)
        return 0;
    const int w = source.GetWidth(), h = source.GetHeight();
    CKXDib out;
    if (!out.Create(w, h, 32) || !out.FillValue(kMaskQuad))
        return 0;
    const double q = -angle * kDegreesToRadians;
    const double step = 2 * q / h;
    double s = q - q / 3;
    for (int y = 0; y < h; ++y) {
        int left, right;
        RowExtent(source, y, m, left, right);
        const int span = left + right;
        if (span <= 0)
            continue;
        const double radius = span * 0.5;
        const long start = m - std::lround(radius);
        s += step;
        const uint32_t* src = Row32(source, y);
        uint32_t* dst = Row32(out, y);
        // Output stays on its own row: spans reaching past either end are cut.
        for (int j = 0; j < span && start + j < w; ++j) {
            if (start + j < 0)
                continue;
            // The left end of the span is the far left of the cylinder.
            const double phi = std::acos(std::clamp(-1 + j / radius, -1.0, 1.0)) - s;
            uint32_t value = kMaskQuad;
            if (phi <= kPi && phi >= 0) {
                const long column = m + std::lround(std::cos(phi) * radius + 0.5);
                if (column >= 0 && column < w)
                    value = src[column];
            }
            dst[start + j] = value;
        }
    }
    destination = std::move(out);
    return 1;
}
