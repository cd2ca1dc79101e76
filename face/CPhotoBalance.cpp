// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CPhotoBalance.h"

#include <algorithm>
#include <array>

#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"

namespace {

// Mean red, green and blue of the photo's head (its unmasked pixels);
// false when there are none.
bool HeadMean(const CKXDib& photo, std::array<double, 3>& mean)
{
    // Only 32-bit pixels are read; IsMask picks out the background.
    if (!CBitmapProcessor::Is32(photo))
        return false;
    std::array<double, 3> sum {};
    // A wide count, because a large photo's pixel total can pass what an int holds.
    long long count = 0;
    for (int y = 0; y < photo.GetHeight(); ++y) {
        const uint32_t* row = CBitmapProcessor::Row32(photo, y);
        for (int x = 0; x < photo.GetWidth(); ++x) {
            if (CBitmapProcessor::IsMask(row[x]))
                continue;
            sum[0] += (row[x] >> 16) & 0xff;
            sum[1] += (row[x] >> 8) & 0xff;
            sum[2] += row[x] & 0xff;
            ++count;
        }
    }
    if (count == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        mean[size_t(c)] = sum[size_t(c)] / double(count);
    return true;
}

void Scale(CKXDib& photo, const std::array<double, 3>& gain)
{
    // The table of rounded, clamped values per channel saves a multiply per pixel. With gain 1.2,
    // value 220 gives 264.5 and is held at 255.
    std::array<std::array<uint8_t, 256>, 3> table;
    for (size_t c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            table[c][size_t(v)] = uint8_t(std::clamp(int(v * gain[c] + 0.5), 0, 255));
    for (int y = 0; y < photo.GetHeight(); ++y) {
        uint32_t* row = CBitmapProcessor::Row32(photo, y);
        for (int x = 0; x < photo.GetWidth(); ++x) {
            const uint32_t p = row[x];
            if (CBitmapProcessor::IsMask(p))
                continue;
            // The top byte is kept as it was. Masked pixels are skipped, so the background keeps
            // its exact colour and IsMask still finds it afterward.
            row[x] = (p & 0xff000000u) | uint32_t(table[0][(p >> 16) & 0xff]) << 16
                     | uint32_t(table[1][(p >> 8) & 0xff]) << 8 | table[2][p & 0xff];
        }
    }
    photo.SetModified(1);
}

} // namespace

bool CPhotoBalance::MatchColours(CKXDib& front, CKXDib& side)
{
    std::array<double, 3> f {}, s {};
    // Both means are taken before either photo is scaled, so a failure leaves both photos
    // unchanged.
    if (!HeadMean(front, f) || !HeadMean(side, s))
        return false;
    std::array<double, 3> frontGain {}, sideGain {};
    EvenGains(f, s, frontGain, sideGain);
    Scale(front, frontGain);
    Scale(side, sideGain);
    return true;
}

void CPhotoBalance::EvenGains(const std::array<double, 3>& front, const std::array<double, 3>& side,
    std::array<double, 3>& frontGain, std::array<double, 3>& sideGain)
{
    for (size_t c = 0; c < 3; ++c) {
        // Worked example: a front red of 180 and a side red of 120 give a target of 150 and gains
        // of about 0.83 and 1.25, both inside 1/1.6 to 1.6.
        const double target = (front[c] + side[c]) / 2;
        // A mean of 0 keeps the gain at 1 rather than dividing by zero.
        frontGain[c] = front[c] > 0 ? std::clamp(target / front[c], 1 / kMaxGain, kMaxGain) : 1.0;
        sideGain[c] = side[c] > 0 ? std::clamp(target / side[c], 1 / kMaxGain, kMaxGain) : 1.0;
    }
}
