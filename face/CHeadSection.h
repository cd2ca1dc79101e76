// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A head's cross-section at one height, as the face builder's shell rings
// it: 64 points round the box the two photos give (the widths to either
// side from the front photo, the depths ahead and behind from the side
// photo), four cubic Bezier quadrants whose control points reach part of
// the way toward the box's corners. How far they reach follows a head:
// near the crown about an ellipse, lower on the vault a flat forehead with
// the temples converging toward it and a full back; below the brow a broad,
// flat face narrowing from the mouth to the chin, under it a jaw narrowing
// to the front, a skull rounder than an ellipse behind the ears, and the
// even quadrants of the curve width below (the neck and shoulders).
//
// Coordinates are those of the face builder (front-photo pixels, y up, x to
// the image's right, z toward the face).

#include <vector>

#include "model/CVertex.h"

class CHeadSection {
public:
    static constexpr int kPoints = 64;

    struct Measures {
        float y = 0;
        float leftWidth = 0, rightWidth = 0, frontDepth = 0, backDepth = 0;
        float frontShape = 0;
        // Where the ring's middle lies off the axis (a leaning crown).
        float shiftX = 0, shiftZ = 0;
        // How far the ring takes a head's cross-section (0: the quadrants
        // bulge evenly by their shape; 1: a flat face and flat sides
        // turning into a round back).
        float head = 0;
        // When 0 or more: how far both front quadrants' control points
        // reach toward the box corner, instead of the above.
        float frontReach = -1;
        // Where on the head the ring lies above the face: 0 at the crown, 1
        // on the vault above the brow, 2 on the face; the shapes blend in
        // between.
        float skull = 2;
    };

    // The chin's front (t, a fraction of the front photo's height; -1 where
    // none was found) and the lower face's height from the nose's bottom to
    // it (the same measure).
    struct Chin {
        float t = -1, lowerFace = 0;
    };

    // The crown's top and the brow (the nose's top) as fractions of the front
    // photo's height; -1 where not known (the vault then takes the face's
    // shape).
    struct Skull {
        float top = -1, brow = -1;
    };

    // The ring these measures give, from the back (point 0) round the image-left
    // side (16), the face (32) and the image-right side (48). shape: the
    // back quadrants' even bulge (the curve width's); width: the curve
    // width's scale of the head's shape (1 for the usual width).
    static std::vector<CVertex> Ring(const Measures& measures, float shape, float width);

    // A point on one quadrant: the cubic Bezier from start to end whose
    // control points lie kStart and kEnd of the way toward the box corner.
    static CVertex QuadrantPoint(const CVertex& start, const CVertex& end, const CVertex& corner, float kStart,
        float kEnd, float s);

    // The chin on the profile (the side photo's extents ahead of its centre
    // column per row): below the nose's bottom (a side photo row), the last
    // row standing furthest forward before the profile falls back into the
    // throat. ratio: front rows per side row.
    static Chin FindChin(const std::vector<int>& ahead, int noseBottom, float ratio, int frontHeight);

    // Sets measures.head, measures.skull and measures.frontReach for a ring
    // at t (a fraction of the front photo's height) of a head whose chin is
    // chin and whose crown and brow are skull: the vault's shape above the
    // brow, the face's down to the chin, the jaw's below it, the neck's
    // further down. Without a chin, the head's shape turns into the even
    // one between 54 and 62 % of the photo's height. shape and width as for
    // Ring.
    static void ShapeAt(Measures& measures, float t, const Chin& chin, const Skull& skull, float shape, float width);

private:
    // How far a quadrant's control points reach toward the box corner (0 to
    // 1) from the point on the side (x) axis and from the point on the front
    // or back (z) axis; the even quadrants reach 0.58, about an ellipse. A
    // face is broad and flat, so the front quadrants are squarer; the skull
    // behind the ears is rounder than an ellipse through the same extents.
    struct Quadrant {
        float side = 0, axis = 0;
    };
    static constexpr Quadrant kFront { 0.65f, 0.65f };
    static constexpr Quadrant kBack { 0.50f, 0.50f };
    // Near the crown a smooth head is about a quadric, its sections about
    // ellipses. Lower on the vault the forehead is flat across while the
    // temples converge toward it (the forehead's least breadth is a little
    // under three quarters of the head's greatest, which lies on the
    // parietals behind), and the back is as full as an ellipse. The crown's shape
    // turns into the vault's over the upper kVaultFrom of the way from the
    // crown to the brow, the vault's into the face's over kFaceFrom of that
    // length below the brow.
    static constexpr Quadrant kCrown { 0.55f, 0.55f };
    static constexpr Quadrant kVaultFront { 0.50f, 0.70f };
    static constexpr Quadrant kVaultBack { 0.55f, 0.55f };
    static constexpr float kVaultFrom = 0.4f, kFaceFrom = 0.6f;
    // From the mouth down the lower face narrows toward the chin (the jaw
    // converging from its angles): the front quadrants' reach at the chin,
    // reached over this share of the lower face's height above it.
    static constexpr float kChin = 0.55f, kChinFrom = 0.5f;
    // The shape of one side's quadrant (front or back) at skull (as in
    // Measures).
    static Quadrant HeadQuadrant(bool front, float skull);
    // Under the chin the front quadrants' reach, over this share of the
    // lower face's height below the chin; the head's shape turns into the
    // neck's over kChinBlend of the photo's height. The jaw's two halves run
    // nearly straight from its angles to the chin, so the quadrants there
    // reach well short of an ellipse's 0.55.
    static constexpr float kUnderChin = 0.35f, kUnderChinLength = 0.6f, kChinBlend = 0.025f;
};
