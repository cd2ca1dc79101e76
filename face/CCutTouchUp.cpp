// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CCutTouchUp.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"

// Labels the 4-connected regions of the pixels where inside says true;
// 0 outside them, regions from 1. Returns the count of regions.
template <typename Inside>
static int Regions(int w, int h, Inside inside, std::vector<int>& label)
{
    label.assign(size_t(w) * size_t(h), 0);
    int count = 0;
    std::vector<size_t> stack;
    // Iterative flood fill with an explicit stack, so large regions cannot overflow the call
    // stack; each unlabelled inside pixel starts a new region numbered ++count.
    for (size_t start = 0; start < label.size(); ++start) {
        if (label[start] || !inside(start))
            continue;
        label[start] = ++count;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const int x = int(i % size_t(w)), y = int(i / size_t(w));
            // A neighbour off the image is replaced by i itself, and the n != i test below skips
            // it: at x = 0 the left entry is i.
            const size_t next[] = { x > 0 ? i - 1 : i, x + 1 < w ? i + 1 : i, y > 0 ? i - size_t(w) : i,
                                    y + 1 < h ? i + size_t(w) : i };
            for (const size_t n : next)
                if (n != i && !label[n] && inside(n)) {
                    label[n] = count;
                    stack.push_back(n);
                }
        }
    }
    return count;
}

std::vector<uint8_t> CCutTouchUp::TakeCut(const std::vector<uint8_t>& now, const std::vector<uint8_t>& cut,
                                          const std::vector<uint8_t>& marks, int width, int height)
{
    const size_t n = size_t(width) * size_t(height);
    std::vector<uint8_t> head(n);
    for (size_t i = 0; i < n; ++i)
        head[i] = now[i] != 0;
    // With mismatched sizes the head comes back as now, turned into 0/1, untouched.
    if (cut.size() != n || marks.size() != n || now.size() != n)
        return head;
    // The islands of head now, and the largest of them.
    std::vector<int> island;
    const int islands = Regions(width, height, [&](size_t i) { return head[i] != 0; }, island);
    // Index 0 is for pixels outside every island; it is never counted, so its size stays 0.
    std::vector<size_t> islandSize(size_t(islands) + 1, 0), islandKept(size_t(islands) + 1, 0);
    for (size_t i = 0; i < n; ++i)
        if (island[i]) {
            ++islandSize[size_t(island[i])];
            // Counts an island's pixels that survive: kept by the cut or marked Keep, never those
            // marked Remove.
            islandKept[size_t(island[i])] += (cut[i] != 0 || marks[i] == Keep) && marks[i] != Remove;
        }
    // max_element returns the first maximum, so ties go to the lowest label; with no islands,
    // largest is 0.
    const size_t largest = size_t(std::max_element(islandSize.begin(), islandSize.end()) - islandSize.begin());
    // The regions where the cut differs from now, and those touching a mark.
    std::vector<int> change;
    // Change regions cover both pixels the cut adds and pixels it removes.
    const int changes = Regions(width, height, [&](size_t i) { return (cut[i] != 0) != (head[i] != 0); }, change);
    std::vector<uint8_t> take(size_t(changes) + 1, 0);
    for (size_t i = 0; i < n; ++i)
        if (change[i] && marks[i] != None)
            take[size_t(change[i])] = 1;
    // The marks are applied last, after the cut's answer, so they override it.
    for (size_t i = 0; i < n; ++i) {
        const size_t is = size_t(island[i]);
        // An island pixel in a change region is head that the cut removes. For example, a 10-pixel
        // island apart from the largest one, with every pixel cut away and none marked Keep, has
        // islandKept 0 and vanishes even though no stroke touches it.
        if (change[i] && (take[size_t(change[i])] || (is && is != largest && islandKept[is] == 0)))
            head[i] = cut[i] != 0;
        if (marks[i] == Keep)
            head[i] = 1;
        else if (marks[i] == Remove)
            head[i] = 0;
    }
    return head;
}

std::vector<uint8_t> CCutTouchUp::Uncertain(const std::vector<uint8_t>& cut, int width, int height, int band)
{
    // Distance to the nearest background pixel, in city-block steps, capped
    // at band + 1 (two passes).
    const size_t n = size_t(width) * size_t(height);
    // Head pixels start at band + 1 and background at 0; one pass from the top left and one from
    // the bottom right give the city-block distance. With band 4, a head pixel three steps from
    // background ends at 3 and is unsure; with no background at all, every pixel stays at 5 and
    // none are.
    std::vector<int> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = cut[i] ? band + 1 : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int& v = d[size_t(y) * size_t(width) + size_t(x)];
            if (x > 0)
                v = std::min(v, d[size_t(y) * size_t(width) + size_t(x - 1)] + 1);
            if (y > 0)
                v = std::min(v, d[size_t(y - 1) * size_t(width) + size_t(x)] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            int& v = d[size_t(y) * size_t(width) + size_t(x)];
            if (x + 1 < width)
                v = std::min(v, d[size_t(y) * size_t(width) + size_t(x + 1)] + 1);
            if (y + 1 < height)
                v = std::min(v, d[size_t(y + 1) * size_t(width) + size_t(x)] + 1);
        }
    std::vector<uint8_t> unsure(n, 0);
    // Background pixels are never unsure, whatever their distance.
    for (size_t i = 0; i < n; ++i)
        unsure[i] = cut[i] && d[i] <= band;
    return unsure;
}

int CCutTouchUp::UncertainBand(int width, int height)
{
    // A 640 x 480 photo gives 640 / 16 = 40; a 32 x 32 one gives 2, raised to 4.
    return std::max(4, std::max(width, height) / 16);
}

static bool Near(uint32_t a, uint32_t b, int tolerance)
{
    // Shifts 0, 8 and 16 compare the three low bytes; the top byte plays no part.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

std::vector<uint8_t> CCutTouchUp::WandRegion(const CKXDib& photo, const std::vector<uint8_t>& cut, int x, int y,
                                             int tolerance)
{
    const int w = photo.GetWidth(), h = photo.GetHeight();
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> region(n, 0);
    // An empty region comes back for a photo that is not 32-bit, a cut of the wrong size or a
    // click off the image.
    if (!CBitmapProcessor::Is32(photo) || cut.size() != n || x < 0 || y < 0 || x >= w || y >= h)
        return region;
    const uint32_t seed = CBitmapProcessor::Row32(photo, y)[x];
    if (CBitmapProcessor::IsMask(seed))
        return region;
    const bool inside = cut[size_t(y) * size_t(w) + size_t(x)] != 0;
    // The band is computed only for a click inside the head; outside, allowed stays empty and is
    // never read.
    const std::vector<uint8_t> allowed =
        inside ? Uncertain(cut, w, h, UncertainBand(w, h)) : std::vector<uint8_t>();
    auto open = [&](int px, int py) {
        const size_t i = size_t(py) * size_t(w) + size_t(px);
        // Outside, the flood never enters a head pixel; inside, it stays in the unsure band. The
        // region test stops pixels from being queued twice.
        if (region[i] || (inside ? !allowed[i] : cut[i] != 0))
            return false;
        const uint32_t p = CBitmapProcessor::Row32(photo, py)[px];
        // Every pixel is compared with the seed, not with its neighbour, so the colour cannot
        // drift along the fill. Inside, a tolerance of 40 is cut to 20.
        return !CBitmapProcessor::IsMask(p) && Near(p, seed, inside ? std::min(tolerance, kInsideTolerance) : tolerance);
    };
    // The clicked pixel itself must pass; inside the head but off the band, nothing is taken.
    if (!open(x, y))
        return region;
    // Breadth-first fill over 4-connected neighbours, each marked when it is queued.
    std::deque<std::pair<int, int>> queue { { x, y } };
    region[size_t(y) * size_t(w) + size_t(x)] = 1;
    while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        const std::pair<int, int> next[] = { { px - 1, py }, { px + 1, py }, { px, py - 1 }, { px, py + 1 } };
        for (const auto& [nx, ny] : next)
            if (nx >= 0 && ny >= 0 && nx < w && ny < h && open(nx, ny)) {
                region[size_t(ny) * size_t(w) + size_t(nx)] = 1;
                queue.emplace_back(nx, ny);
            }
    }
    return region;
}

std::vector<uint8_t> CCutTouchUp::HeadOf(const CKXDib& photo)
{
    const int w = photo.GetWidth(), h = photo.GetHeight();
    std::vector<uint8_t> head(size_t(w) * size_t(h), 0);
    if (!CBitmapProcessor::Is32(photo))
        return head;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = CBitmapProcessor::Row32(photo, y);
        for (int x = 0; x < w; ++x)
            head[size_t(y) * size_t(w) + size_t(x)] = !CBitmapProcessor::IsMask(row[x]);
    }
    return head;
}
