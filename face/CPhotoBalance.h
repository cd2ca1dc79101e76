// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Evens the colour of two masked photos of one head taken in different
// light (a warm lamp for the front, a cool window for the side): each
// channel of each photo is scaled so that the mean colour of its head is
// the mean of the two heads' colours. Without it the texture shows where
// one photo ends and the other begins.

#include <array>

class CKXDib;

class CPhotoBalance {
public:
    // The largest change of a channel either way (a factor).
    static constexpr double kMaxGain = 1.6;

    // False (nothing changes) when a photo is not 32-bit or shows no head.
    static bool MatchColours(CKXDib& front, CKXDib& side);
    // The factors per channel (red, green, blue) that bring the two mean
    // colours to their mean, each within kMaxGain either way; 1 for a
    // channel whose mean is 0.
    static void EvenGains(const std::array<double, 3>& front, const std::array<double, 3>& side,
        std::array<double, 3>& frontGain, std::array<double, 3>& sideGain);
};
