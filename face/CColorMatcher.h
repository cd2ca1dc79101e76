// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The magic wand's test of a pixel against its seed: the same alpha byte
// and 5 x CFaceBitmapProcessor::ColorDistance(seed, pixel) <= 0.35. Answers
// without the arc cosine except right at the threshold, where it asks
// ColorDistance itself, so the answers are exactly those of the formula.

#include <cstdint>

class CColorMatcher {
public:
    explicit CColorMatcher(uint32_t seed);

    bool Matches(uint32_t pixel);

private:
    bool Decide(uint32_t pixel) const;

    uint32_t m_seed;
    int m_red, m_green, m_blue;
    double m_length;
    bool m_gray;
    // Photo backgrounds repeat colours: the last answer is kept.
    uint32_t m_lastPixel;
    bool m_lastAnswer;
};
