// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds one ear from its hint as a small mesh of its own, to be merged
// into the head's face description.
//
// The ear's outline is the hint's curve: its height and depth from the side
// photo, its reach to the side from the front photo's outline; it narrows
// down its back to the lobe as ears do. The ear is a thin plate hinged at
// its front edge: the front lies on the head, the rest stands off by the
// width the front photo shows. Its outer face carries an ear's relief in
// rings from the outline in toward the concha: the helix rolled over the
// top and down the back, the groove and the ridge inside it, the concha
// sunk toward the head (the ear's picture in the side photo lies on it).
// Its back follows the outer face a little further in and is skin: its
// corners take their texture from the head's surface just behind the ear.
//
// Mesh coordinates are those of the face builder (front-photo pixels, y up,
// z toward the face).

#include <utility>
#include <vector>

#include "face/PhotoFrame.h"
#include "model/CVertex.h"

class CEarHint;
class CFaceDescription;
class CHeadOutline;

class CEarBuilder {
public:
    // A corner whose front flag f[0] holds this value takes its texture
    // from the head's surface at the depth in f[1] and the height in f[2],
    // not from where it lies itself.
    static constexpr float kSkinSource = -1.0f;

    // shell: the head built so far (its rings are the first
    // CFaceBuilder::kShellTriangles triangles of every row); outline: the
    // front photo's head, or null.
    CEarBuilder(const CFaceDescription& shell, const PhotoFrame& frame, const CHeadOutline* outline);

    // Adds the ear of the hint to row 0 of ear with the given tag; the
    // first ear is the image-left one (toward negative x). False when the
    // hint is not set.
    bool Build(const CEarHint& hint, bool first, int tag, CFaceDescription& ear) const;

    // How far out (x, signed by side: negative for the image-left side) the
    // head's surface lies at height y and depth z; false where the shell
    // does not reach.
    bool SurfaceX(float y, float z, int side, float& x) const;

private:
    std::vector<CVertex> Outline(const CVertex (&p)[9], bool first) const;
    // The height of the ear's top (or bottom) edge moved onto the front
    // photo's outline: to the row edge within kSnapRows where the outline
    // steps out to the ear the furthest, so a hint a pixel or two off still
    // starts the ear where the photo shows it. y itself where no such step
    // lies near.
    float SnapToStep(float y, bool first, bool top) const;
    static constexpr int kSnapRows = 3;

    const CFaceDescription& m_shell;
    PhotoFrame m_frame;
    const CHeadOutline* m_outline;
    // Each shell row's lowest and highest corner.
    std::vector<std::pair<float, float>> m_rowSpans;
};
