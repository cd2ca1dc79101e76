// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CMarkFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "image/CKXDib.h"

namespace {

// How far (in brightness, 0..255) a texel may stand out from its
// neighbourhood and still count as skin grain.
constexpr int kGrain = 10;

int Brightness(const uint8_t* bgra) { return (bgra[0] + 2 * bgra[1] + bgra[2] + 2) / 4; }

} // namespace

void CMarkFilter::Apply(CKXDib& texture, int backEnd)
{
    const int width = texture.GetWidth(), height = texture.GetHeight();
    if (texture.IsEmpty() || texture.GetBitsPerPixel() != 32 || backEnd <= 0)
        return;
    backEnd = std::min(backEnd, width / 2);
    // The neighbourhood: a mark is a few texels across, the window a few
    // times that (it grows with the texture).
    const int rx = std::max(4, width / 64), ry = std::max(2, width / 128);
    std::vector<uint8_t> source(size_t(width) * size_t(height) * 4);
    std::vector<uint8_t> bright(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = texture.GetRow(y);
        std::copy_n(row, size_t(width) * 4, source.data() + size_t(y) * size_t(width) * 4);
        for (int x = 0; x < width; ++x)
            bright[size_t(y) * size_t(width) + size_t(x)] = uint8_t(Brightness(row + size_t(x) * 4));
    }

    // Running sums of each row's brightness, the row wrapped round by rx
    // on either side: the window round column x sums entries x .. x + 2 rx.
    const size_t stride = size_t(width + 2 * rx + 1);
    std::vector<int> sums(size_t(height) * stride, 0);
    for (int y = 0; y < height; ++y)
        for (int e = 0; e < width + 2 * rx; ++e)
            sums[size_t(y) * stride + size_t(e) + 1] = sums[size_t(y) * stride + size_t(e)]
                + bright[size_t(y) * size_t(width) + size_t(((e - rx) % width + width) % width)];

    std::vector<uint8_t> values;
    std::vector<size_t> columns(size_t(2 * rx + 1));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = texture.GetRow(y);
        for (int k = 0; k < 2 * backEnd; ++k) {
            const int x = k < backEnd ? k : width - 2 * backEnd + k;
            for (int dx = -rx; dx <= rx; ++dx)
                columns[size_t(dx + rx)] = size_t(((x + dx) % width + width) % width);
            // The median round x of one channel, or of the brightness.
            auto median = [&](int channel) {
                values.clear();
                for (int dy = -ry; dy <= ry; ++dy) {
                    const size_t line = size_t(std::clamp(y + dy, 0, height - 1)) * size_t(width);
                    for (const size_t column : columns) {
                        const size_t i = line + column;
                        values.push_back(channel < 0 ? bright[i] : source[i * 4 + size_t(channel)]);
                    }
                }
                auto mid = values.begin() + std::ptrdiff_t(values.size() / 2);
                std::nth_element(values.begin(), mid, values.end());
                return int(*mid);
            };
            uint8_t* texel = row + size_t(x) * 4;
            const int own = bright[size_t(y) * size_t(width) + size_t(x)];
            // The mean first (cheap; a mark pulls it toward itself, so it
            // may stand out from it by half as much), then the median.
            int sum = 0;
            for (int dy = -ry; dy <= ry; ++dy) {
                const size_t line = size_t(std::clamp(y + dy, 0, height - 1)) * stride;
                sum += sums[line + size_t(x + 2 * rx + 1)] - sums[line + size_t(x)];
            }
            const int count = (2 * rx + 1) * (2 * ry + 1);
            if (2 * std::abs(own * count - sum) <= kGrain * count || std::abs(own - median(-1)) <= kGrain)
                continue;
            for (int c = 0; c < 3; ++c)
                texel[c] = uint8_t(median(c));
        }
    }
    texture.SetModified(1);
}
