// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CFixedPalette.h"

#include <algorithm>

namespace {

// Fills the four ranges in the header's order; for instance r = 1, g = 2, b = 3 lands at 16 + 36 +
// 12 + 3 = 67 as (51, 102, 153), and 248 to 255 repeat their own index on all three channels.
std::array<CFixedPalette::Rgb, 256> MakeEntries()
{
    std::array<CFixedPalette::Rgb, 256> e{};
    for (int i = 0; i < 16; ++i)
        e[size_t(i)] = {uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16)};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                e[size_t(16 + 36 * r + 6 * g + b)] = {uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)};
    const CFixedPalette::Rgb basic[16] = {
        {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
        {128, 0, 0},   {128, 0, 128},   {128, 128, 0},   {128, 128, 128},
        {192, 192, 192}, {0, 0, 255},   {0, 255, 0},     {0, 255, 255},
        {255, 0, 0},   {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
    };
    for (int i = 0; i < 16; ++i)
        e[size_t(232 + i)] = basic[i];
    for (int i = 248; i < 256; ++i)
        e[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    return e;
}

// Squared distance is enough, since results are only compared; the largest, 3 x 255², fits an int.
int Distance(const CFixedPalette::Rgb& e, int r, int g, int b)
{
    const int dr = e.red - r, dg = e.green - g, db = e.blue - b;
    return dr * dr + dg * dg + db * db;
}

// Nearest step of the cube along one channel (the cube is a grid, so its
// nearest point is the nearest step of each channel; no channel value lies
// halfway between two steps).
int CubeStep(int c)
{
    // Channels are expected in 0..255, giving steps 0..5; 25 gives 50 / 51 = 0 while 26 gives 51 /
    // 51 = 1, the boundary lying at 25.5.
    return (c + 25) / 51;
}

} // namespace

const std::array<CFixedPalette::Rgb, 256>& CFixedPalette::Entries()
{
    // Built once, on the first call, and shared by every later call.
    static const std::array<Rgb, 256> entries = MakeEntries();
    return entries;
}

int CFixedPalette::Nearest(int red, int green, int blue)
{
    const auto& e = Entries();
    // The nearest cube entry needs no search, so only the 40 entries outside the cube are compared
    // with it; e.g. (200, 10, 130) starts at 16 + 144 + 0 + 3 = 163, which is (204, 0, 153).
    int best = 16 + 36 * CubeStep(red) + 6 * CubeStep(green) + CubeStep(blue);
    int bestDistance = Distance(e[size_t(best)], red, green, blue);
    // Everything outside the cube, in index order; a cube entry equally
    // near loses to a lower index.
    auto consider = [&](int i) {
        const int d = Distance(e[size_t(i)], red, green, blue);
        if (d < bestDistance || (d == bestDistance && i < best)) {
            best = i;
            bestDistance = d;
        }
    };
    for (int i = 0; i < 16; ++i)
        consider(i);
    for (int i = 232; i < 256; ++i)
        consider(i);
    return best;
}

CFixedPalette::CFixedPalette(int width)
    : m_width(std::max(width, 0)),
      m_thisRow(size_t(m_width + 2) * 3),
      m_nextRow(size_t(m_width + 2) * 3)
{
}

void CFixedPalette::ReduceRow(const uint8_t* rgb, uint8_t* indices)
{
    const auto& e = Entries();
    // This row's errors came from the previous call; the row below starts clean.
    std::fill(m_nextRow.begin(), m_nextRow.end(), 0);
    for (int x = 0; x < m_width; ++x) {
        // Pixel x keeps its error at slot x + 1.
        int* here = &m_thisRow[size_t(x + 1) * 3];
        int wanted[3];
        for (int c = 0; c < 3; ++c)
            wanted[c] = std::clamp(rgb[x * 3 + c] + here[c] / 16, 0, 255);
        const int index = Nearest(wanted[0], wanted[1], wanted[2]);
        indices[x] = uint8_t(index);
        const int got[3] = {e[size_t(index)].red, e[size_t(index)].green, e[size_t(index)].blue};
        for (int c = 0; c < 3; ++c) {
            const int error = wanted[c] - got[c];
            // Pixel x sits at slot x + 1, so its right neighbour is slot x + 2 here and slots x, x
            // + 1, x + 2 below are below-left, below and below-right; the end slots catch error
            // spilling off the image and are never read.
            here[3 + c] += 7 * error;
            m_nextRow[size_t(x) * 3 + c] += 3 * error;
            m_nextRow[size_t(x + 1) * 3 + c] += 5 * error;
            m_nextRow[size_t(x + 2) * 3 + c] += error;
        }
    }
    // The filled row becomes the one the next call reads, so rows must come in order.
    std::swap(m_thisRow, m_nextRow);
}
