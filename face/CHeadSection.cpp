// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CHeadSection.h"

#include <algorithm>

namespace {

CVertex Point(float x, float y, float z) { return CVertex(x, y, z, 0, 0, 0, 0, 0, 0); }

// From a to b as k runs from 0 to 1, easing in and out.
float Ease(float a, float b, float k)
{
    k = std::clamp(k, 0.0f, 1.0f);
    return a + (b - a) * k * k * (3 - 2 * k);
}

} // namespace

CVertex CHeadSection::QuadrantPoint(const CVertex& start, const CVertex& end, const CVertex& corner, float kStart,
    float kEnd, float s)
{
    const float c1x = start.x + kStart * (corner.x - start.x), c1z = start.z + kStart * (corner.z - start.z);
    const float c2x = end.x + kEnd * (corner.x - end.x), c2z = end.z + kEnd * (corner.z - end.z);
    const float r = 1 - s;
    CVertex p = start;
    p.x = start.x * r * r * r + 3 * (s * r * r * c1x + s * s * r * c2x) + s * s * s * end.x;
    p.z = start.z * r * r * r + 3 * (s * r * r * c1z + s * s * r * c2z) + s * s * s * end.z;
    p.y = start.y;
    return p;
}

std::vector<CVertex> CHeadSection::Ring(const Measures& measures, float shape, float width)
{
    std::vector<CVertex> ring(kPoints);
    const float y = measures.y;
    ring[0] = Point(0, y, -measures.backDepth);
    ring[16] = Point(-measures.leftWidth, y, 0);
    ring[32] = Point(0, y, measures.frontDepth);
    ring[48] = Point(measures.rightWidth, y, 0);
    const CVertex corners[4] = { Point(-measures.leftWidth, y, -measures.backDepth), Point(-measures.leftWidth, y, measures.frontDepth),
                                 Point(measures.rightWidth, y, measures.frontDepth), Point(measures.rightWidth, y, -measures.backDepth) };
    for (int q = 0; q < 4; ++q) {
        const CVertex start = ring[16 * q];
        const CVertex end = ring[(16 * q + 16) % kPoints];
        // Quadrants 0 and 3 lie behind, 1 and 2 in front; 0 and 2 start on
        // the z axis, 1 and 3 on the x axis.
        const bool front = q == 1 || q == 2;
        const float even = std::min((front ? measures.frontShape : shape) / 3.0f, 1.0f);
        const Quadrant head = HeadQuadrant(front, measures.skull);
        // The curve width (thin, fat) scales the head's shape as it does the even one.
        float kSide = even + measures.head * (std::min(head.side * width, 1.0f) - even);
        float kAxis = even + measures.head * (std::min(head.axis * width, 1.0f) - even);
        if (front && measures.frontReach >= 0)
            kSide = kAxis = std::min(measures.frontReach * width, 1.0f);
        const bool fromAxis = q == 0 || q == 2;
        for (int k = 1; k < 16; ++k)
            ring[16 * q + k] = QuadrantPoint(start, end, corners[q], fromAxis ? kAxis : kSide, fromAxis ? kSide : kAxis,
                float(k) / 16);
    }
    for (CVertex& v : ring) {
        v.x += measures.shiftX;
        v.z += measures.shiftZ;
    }
    return ring;
}

CHeadSection::Quadrant CHeadSection::HeadQuadrant(bool front, float skull)
{
    const Quadrant vault = front ? kVaultFront : kVaultBack, face = front ? kFront : kBack;
    if (skull >= 2)
        return face;
    const Quadrant& a = skull <= 1 ? kCrown : vault;
    const Quadrant& b = skull <= 1 ? vault : face;
    const float k = skull <= 1 ? std::max(skull, 0.0f) : skull - 1;
    return { a.side + k * (b.side - a.side), a.axis + k * (b.axis - a.axis) };
}

// The lips' dips between their fronts are shallower than the fall under the
// chin: a twenty-fifth of the photo's height within a twentieth of it.
CHeadSection::Chin CHeadSection::FindChin(const std::vector<int>& ahead, int noseBottom, float ratio, int frontHeight)
{
    const int hS = int(ahead.size()) - 1;
    if (hS < 1 || frontHeight < 1)
        return {};
    const int fall = std::max(4, hS / 25), window = std::max(4, hS / 20);
    const int nose = std::clamp(noseBottom, 0, hS);
    for (int y = nose; y < hS * 9 / 10 && ahead[size_t(y)]; ++y) {
        int top = y;
        for (int k = std::max(y - window, nose); k <= y; ++k)
            if (ahead[size_t(k)] >= ahead[size_t(top)])
                top = k;
        if (ahead[size_t(y)] < ahead[size_t(top)] - fall) {
            Chin chin;
            chin.t = (float(top) + 0.5f) * ratio / float(frontHeight);
            chin.lowerFace = float(top - nose) * ratio / float(frontHeight);
            return chin;
        }
    }
    return {};
}

void CHeadSection::ShapeAt(Measures& measures, float t, const Chin& chin, const Skull& skull, float shape, float width)
{
    measures.frontReach = -1;
    measures.skull = 2;
    if (skull.top >= 0 && skull.brow > skull.top) {
        const float length = skull.brow - skull.top;
        measures.skull = t < skull.brow ? Ease(0, 1, (t - skull.top) / (kVaultFrom * length))
                                        : Ease(1, 2, (t - skull.brow) / (kFaceFrom * length));
    }
    if (chin.t < 0) {
        measures.head = std::clamp((0.62f - t) / 0.08f, 0.0f, 1.0f);
        return;
    }
    measures.head = std::clamp((chin.t + kChinBlend - t) / kChinBlend, 0.0f, 1.0f);
    if (t < chin.t) {
        const float from = chin.t - kChinFrom * chin.lowerFace;
        if (t > from)
            measures.frontReach = Ease(kFront.side, kChin, (t - from) / (chin.t - from));
        return;
    }
    // Under the chin the jaw's cross-section narrows to the front (a V
    // from the jaw's angles to the chin, not the face's broad front) over
    // a length in proportion to the lower face, then turns round into the
    // neck.
    const float length = kUnderChinLength * chin.lowerFace;
    if (t < chin.t + length) {
        measures.frontReach = Ease(kChin, kUnderChin, (t - chin.t) / (0.3f * length));
        return;
    }
    const float even = std::min(shape / 3.0f, 1.0f) / width;
    measures.frontReach = Ease(kUnderChin, even, (t - chin.t - length) / kChinBlend);
}
