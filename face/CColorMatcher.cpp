// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CColorMatcher.h"

#include <cmath>

#include "face/CFaceBitmapProcessor.h"

namespace {

// Largest distance the wand accepts, and the weight it gives the distance.
constexpr double kTolerance = 0.35;
constexpr double kWeight = 5.0;
// Lengths further apart than this multiply the angle by 5.
constexpr double kLengthStep = 80.0;
// Cosines this close to a threshold are decided by the formula itself.
constexpr double kMargin = 1e-9;

} // namespace

CColorMatcher::CColorMatcher(uint32_t seed)
    : m_seed(seed),
      m_red(int(seed >> 16 & 0xff)),
      m_green(int(seed >> 8 & 0xff)),
      m_blue(int(seed & 0xff)),
      m_length(std::sqrt(double(m_red * m_red + m_green * m_green + m_blue * m_blue))),
      m_gray(m_red == m_green && m_green == m_blue),
      m_lastPixel(seed),
      m_lastAnswer(true)
{
}

bool CColorMatcher::Matches(uint32_t pixel)
{
    if ((pixel ^ m_seed) >> 24)
        return false;
    if (pixel != m_lastPixel) {
        m_lastAnswer = Decide(pixel);
        m_lastPixel = pixel;
    }
    return m_lastAnswer;
}

bool CColorMatcher::Decide(uint32_t pixel) const
{
    const int r = int(pixel >> 16 & 0xff), g = int(pixel >> 8 & 0xff), b = int(pixel & 0xff);
    const double length = std::sqrt(double(r * r + g * g + b * b));
    const double lengthDifference = std::fabs(length - m_length);
    if (m_gray && r == g && g == b)
        // Two grays differ only in length: 0 or 5 apart.
        return lengthDifference <= kLengthStep;
    if (length == 0 || m_length == 0)
        return false; // a right angle to black: 1.57 at the least
    // The angle may be at most kTolerance / kWeight / factor, so its cosine
    // at least the cosine of that.
    const double factor = lengthDifference > kLengthStep ? 5.0 : 1.0;
    const double limit = std::cos(kTolerance / kWeight / factor);
    const double cosine = double(r * m_red + g * m_green + b * m_blue) / (length * m_length);
    if (cosine > limit + kMargin)
        return true;
    if (cosine < limit - kMargin)
        return false;
    return kWeight * CFaceBitmapProcessor::ColorDistance(m_seed, pixel) <= kTolerance;
}
