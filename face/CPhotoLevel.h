// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Levels a front photo whose head is rolled to one side (the head tilted
// toward a shoulder): the roll is read from the principal axis of the head
// above the neck, and the photo and the points placed on it are turned
// back about the head's centre so the head stands upright. A photo rolled
// less than a degree is left as it is.

#include <cstddef>

#include "image/CKXDib.h"

class CHairHint;
class CHint;

class CPhotoLevel {
public:
    // Measures the roll of the head in photo (background in the mask colour
    // or plain enough for the magic wand). False when the photo shows no
    // head; then, and for a roll under a degree, Degrees() is 0.
    bool Measure(const CKXDib& photo);

    // Degrees the head leans, positive when its top leans toward the
    // image's right.
    double Degrees() const { return m_degrees; }
    bool Needed() const { return m_degrees != 0; }

    // The photo turned upright (same size; uncovered pixels in the mask
    // colour). A copy when no levelling is needed.
    bool Level(const CKXDib& photo, CKXDib& out) const;
    // Where a point of the photo (x, y in pixels, y down) lies in the
    // levelled photo.
    void Map(float& x, float& y) const;
    // Where a point of the levelled photo lies in the photo.
    void Unmap(float& x, float& y) const;
    // Moves the hint's first frontPoints points (those placed on the front
    // photo: 5 of a nose, 4 of an ear) to where the levelled photo shows
    // them.
    void Map(CHint& hint, size_t frontPoints) const;
    void Unmap(CHint& hint, size_t frontPoints) const;
    // Moves the hairline drawn on the photo to where the levelled photo
    // shows it. The hint may belong to the photo before rows were cut from
    // its top: cutRows of them.
    void Map(CHairHint& hint, int cutRows) const;

private:
    double m_degrees = 0;
    float m_cx = 0, m_cy = 0;
};
