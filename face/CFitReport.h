// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well a built head matches the two photos it was built from, measured
// through the builder's own orthographic mapping: a mesh point (x, y, z)
// lies at column cF + x, row hF - y of the front photo and at column
// cS - z / L, row hS - y / L of the side photo (cF, cS the centre columns of
// the masked photos, L = hF / hS). The side photo sees the head from +x.
//
// Figures, all in photo pixels or decibels:
//   iou          - overlap of the mesh's silhouette with the photo's;
//   contour      - per row, how far the mesh silhouette's outermost pixel
//                  on each side lies from the photo's (mean and maximum);
//   outline      - how far each outline pixel lies from the nearest pixel of
//                  the other outline, both ways (mean and maximum): unlike
//                  the row figures, a row's end off by a row where the
//                  outline runs level or steps counts as about one pixel;
//   texture psnr - the textured mesh under full ambient light against the
//                  photo, over the pixels both cover;
// each over the head band only: from the photo's top row down to the neck
// (the narrowest front row between the widest head row and the shoulders).
//   nose tip     - the mesh's most forward point near the nose against the
//                  nose hint's tip, in the side photo (of several points
//                  equally far forward, the nearest);
//   crown        - the mesh's top against the photo's top row, the larger
//                  of the two views.

#include <string>

class C3DObject;
class CFaceDescription;
class CKXDib;
class CNoseHint;

class CFitReport {
public:
    struct View {
        double iou = 0;
        double contourMax = 0;
        double contourMean = 0;
        double psnr = 0;
        // Both outlines' pixels against the nearest pixel of the other.
        double outlineMax = 0, outlineMean = 0;
        int bandTop = 0, bandBottom = 0;   // photo rows, inclusive
    };

    // Measures object (vertex positions minus the offset it was centred by,
    // texture coordinates into texture) against the photos as the builder
    // was handed them. nose may be null or unset: the nose figure is then
    // missing. False with Error() for unusable photos (or photos to hold
    // it against of another size), an empty mesh or texture, or photos
    // without a head.
    bool Measure(const CKXDib& front, const CKXDib& side, const C3DObject& object, const float offset[3],
        const CKXDib& texture, const CNoseHint* nose);
    // Whether the builder stood a leaning front photo upright (as a build
    // does): the report then measures against the photo stood upright the
    // same way. On by default.
    void SetLevelFront(bool level) { m_levelFront = level; }
    // Other photos of the same size to hold the head against (a ragged
    // photo's head against the clean photo it was made from): the head is
    // placed in them as in the photos it was built from (their centres, the
    // front's levelling), but outline, overlap and texture are read from
    // these. Null for both: the build's own photos.
    void SetAgainst(const CKXDib* front, const CKXDib* side)
    {
        m_againstFront = front;
        m_againstSide = side;
    }

    // Whether Measure works out the outline figures (every outline pixel
    // against the other outline: slower) and Json() carries them
    // (outline_max_px and outline_mean_px in each view, after the
    // contour's). Off by default.
    void SetOutlineDistance(bool on) { m_outlineDistance = on; }

    // The offset C3DObject::Center moves a mesh built from this description
    // by: the middle of the box around its corners and the origin.
    static void CentreOffset(const CFaceDescription& description, float offset[3]);

    const View& Front() const { return m_front; }
    const View& Side() const { return m_side; }
    bool HasNoseTip() const { return m_noseTip >= 0; }
    double NoseTip() const { return m_noseTip; }
    double Crown() const { return m_crown; }
    const std::string& Error() const { return m_error; }

    // {"front": {...}, "side": {...}, "nose_tip_px": F|null, "crown_px": F}
    std::string Json() const;

private:
    View m_front, m_side;
    double m_noseTip = -1;
    double m_crown = 0;
    std::string m_error;
    bool m_levelFront = true;
    bool m_outlineDistance = false;
    const CKXDib* m_againstFront = nullptr;
    const CKXDib* m_againstSide = nullptr;
};
