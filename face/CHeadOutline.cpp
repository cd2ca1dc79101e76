// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CHeadOutline.h"

#include "face/CFaceBitmapProcessor.h"

bool CHeadOutline::EvenEdge(CKXDib& masked)
{
    const CFaceBitmapProcessor bp;
    const int w = masked.GetWidth(), h = masked.GetHeight();
    if (masked.IsEmpty() || masked.GetBitsPerPixel() != 32 || w < 3 || h < 3)
        return false;
    // The head as a grid with a ring of background round it, so the
    // majority needs no bounds checks.
    const int pw = w + 2;
    std::vector<uint8_t> head(size_t(pw) * size_t(h + 2), 0);
    std::vector<uint8_t> next(head.size(), 0), columns(size_t(pw), 0);
    auto at = [pw](int x, int y) { return size_t(y + 1) * size_t(pw) + size_t(x + 1); };
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = CBitmapProcessor::Row32(masked, y);
        for (int x = 0; x < w; ++x)
            head[at(x, y)] = !CFaceBitmapProcessor::IsMask(row[x]);
    }
    const std::vector<uint8_t> before = head;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            // Column sums of three rows, then three columns of them.
            const uint8_t* above = &head[at(-1, y - 1)];
            const uint8_t* here = &head[at(-1, y)];
            const uint8_t* below = &head[at(-1, y + 1)];
            for (int x = 0; x < pw; ++x)
                columns[size_t(x)] = uint8_t(above[x] + here[x] + below[x]);
            uint8_t* out = &next[at(0, y)];
            for (int x = 0; x < w; ++x)
                out[x] = columns[size_t(x)] + columns[size_t(x) + 1] + columns[size_t(x) + 2] >= 5;
        }
        head.swap(next);
    }
    // Where the outline runs nearly level (the crown, under the chin) the
    // bites of a ragged edge go two rows deep and stay: a short gap in a row
    // between head pixels, closed by head above or below, is head.
    constexpr int kBite = 8;
    for (int y = 0; y < h; ++y) {
        int last = -1;
        for (int x = 0; x < w; ++x) {
            if (!head[at(x, y)])
                continue;
            if (last >= 0 && x - last > 1 && x - last <= kBite + 1) {
                bool closed = true;
                for (int k = last + 1; k < x && closed; ++k)
                    closed = (y > 0 && head[at(k, y - 1)]) || (y + 1 < h && head[at(k, y + 1)]);
                for (int k = last + 1; k < x && closed; ++k)
                    head[at(k, y)] = 1;
            }
            last = x;
        }
    }
    // A clean outline would lose or gain only a few pixels where it steps
    // (under an ear, at the chin), which is its true shape: it stays as it
    // is unless the evening moves a tenth of its edge pixels.
    long long edge = 0, moved = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = at(x, y);
            moved += head[i] != before[i];
            if (before[i])
                edge += !before[i - 1] || !before[i + 1] || !before[i - size_t(pw)] || !before[i + size_t(pw)];
        }
    if (moved * 10 < edge)
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = at(x, y);
            if (head[i] == before[i])
                continue;
            uint32_t colour = CFaceBitmapProcessor::kMaskQuad;
            for (int d = 0; head[i] && d < 9 && CFaceBitmapProcessor::IsMask(colour); ++d) {
                const int nx = x + (d % 3) - 1, ny = y + (d / 3) - 1;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && before[at(nx, ny)])
                    colour = bp.GetPixelQuad(masked, nx, ny);
            }
            if (head[i] && CFaceBitmapProcessor::IsMask(colour))
                colour = 0xff808080u;
            bp.SetPixelQuad(masked, x, y, colour);
        }
    return true;
}

bool CHeadOutline::Make(const CKXDib& photo, bool evenEdge)
{
    const CFaceBitmapProcessor bp;
    if (photo.IsEmpty() || photo.GetBitsPerPixel() != 32 || !m_masked.CopyFrom(photo))
        return false;
    bp.MagicWand(m_masked, 10, 10);
    if (evenEdge)
        EvenEdge(m_masked);
    m_width = m_masked.GetWidth();
    m_height = m_masked.GetHeight();
    m_inside.assign(size_t(m_width) * size_t(m_height), 0);
    m_left.assign(size_t(m_height), -1);
    m_right.assign(size_t(m_height), -1);
    m_top = -1;
    for (int r = 0; r < m_height; ++r)
        for (int c = 0; c < m_width; ++c) {
            if (CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(m_masked, c, r)))
                continue;
            m_inside[size_t(r) * size_t(m_width) + size_t(c)] = 1;
            if (m_left[size_t(r)] < 0)
                m_left[size_t(r)] = c;
            m_right[size_t(r)] = c;
            if (m_top < 0)
                m_top = r;
        }
    return m_top >= 0;
}

int CHeadOutline::Neck() const
{
    int widest = 0, widestRow = m_top, neck = -1, neckWidth = 0, last = m_top;
    for (int r = m_top; r >= 0 && r < m_height; ++r) {
        if (m_left[size_t(r)] < 0)
            break;
        last = r;
        const int w = m_right[size_t(r)] - m_left[size_t(r)] + 1;
        if (neck < 0) {
            if (w >= widest) {
                widest = w;
                widestRow = r;
            } else if (r > widestRow + 2 && w < widest * 0.9) {
                neck = r;
                neckWidth = w;
            }
            continue;
        }
        if (w > widest * 1.5)
            break;
        if (w < neckWidth) {
            neck = r;
            neckWidth = w;
        }
    }
    return neck < 0 ? last : neck;
}
