// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the shell's part of the face builder's texture from the photos:
// every texel is the point of the head surface it lands on (the shell
// triangles of its cell, as the mesh maps them), looked at in the front and
// the side photo where that point lies, the two blended by how squarely each
// photo sees the surface there. Where one photo shows background at the
// point the other is taken alone. The photos are read between pixels
// (bilinear), so a texture larger than the photos' own detail is smooth
// rather than blocky, and one as large as it keeps all of it. Where the
// photos see the surface only at a grazing angle (the back of the head, the
// crown) the texels are smoothed over their neighbours, up to a cell's
// width, so the photo's rows drawn out there leave no streaks.
//
// Layout (as the face builder's): the texture's width is split into 64
// cells, one per ring column; texel row i lies in description row
// (i + 0.5) * rows / size, drawn at image row size - 1 - i.

#include <cstdint>

class CFaceDescription;
class CKXDib;
class CProgressSink;

class CTextureBake {
public:
    // Paints every texel of the description's shell cells (its first 128
    // triangles per row) into the texture, which must be square and 32 bits
    // deep. The shell's corners carry where they lie in the photos (front
    // u, v and side u, v in f[1], f[2], fractions of the photo from its
    // bottom-left corner; f[0] 1 in the front sector), as the face builder
    // sets them; a cell whose surface has no direction (a flat test cell)
    // takes the photo its sector names. fallback is the colour where
    // neither photo shows the head; it follows the last texel painted.
    // False for a description without rows or photos that are not 32 bits
    // deep. Progress: positions 45 to 65 (the face builder's texture step)
    // as the rows are painted. balance: the two photos' colours are evened
    // where both see the surface (CPhotoBalance::EvenGains over the texels
    // they share, as much as they share them), so they agree where one
    // hands over to the other.
    static bool Paint(const CFaceDescription& description, const CKXDib& front, const CKXDib& side, CKXDib& texture,
        uint32_t& fallback, CProgressSink* progress = nullptr, bool balance = false);

    // The weight of the front photo (0 to 1) for a surface whose normal is
    // (nx, nz) across the head (y left out: the crown and the chin are
    // shared out as their sides are): 1 up to kFrontOnly degrees from
    // straight ahead, 0 from kSideOnly on (and behind), smoothly between.
    static float FrontWeight(float nx, float nz);
    // The two photos are equal at 50 degrees, a little past the diagonal:
    // the front photo carries the face's detail, and stretched no more than
    // twice it is the sharper of the two there. The hand-over is wide: the
    // shape between the two outlines is a guess, so each photo's colours
    // land a little off their place wherever the photo sees the surface at
    // a slant, and two such guesses blended err less than either (seen
    // from every side, not only from the photos' own views).
    static constexpr float kFrontOnly = 20.0f, kSideOnly = 80.0f;
};
