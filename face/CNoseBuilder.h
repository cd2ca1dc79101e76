// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the nose from its hint as a small mesh of its own, to be merged
// into the head's face description.
//
// The nose is strips of rows across it from the bridge to its bottom. The
// ridge runs through the hint's top, tip and bottom at the side photo's
// heights and full depth, and lies on the side photo's profile where that
// stands in front of the sides; the sides run from the bridge (about half
// as wide as across the wings) through the wings to the bottom. Across,
// each row rises from the face's surface on a base wider than the wings,
// rounded over the ridge and leaving the cheeks without an edge.

#include "face/PhotoFrame.h"

class CFaceDescription;
class CHeadOutline;
class CNoseHint;

class CNoseBuilder {
public:
    // shell: the head built so far (its rings are the first
    // CFaceBuilder::kShellTriangles triangles of every row); profile: the side photo's head, or null; frontWidth:
    // the front photo's width (the nose's texture columns).
    CNoseBuilder(const CFaceDescription& shell, const PhotoFrame& frame, const CHeadOutline* profile, int frontWidth);

    // Adds the nose of the hint to row 0 of nose. False when the hint does
    // not give five points.
    bool Build(const CNoseHint& hint, CFaceDescription& nose) const;

    // The depth of the shell's front surface at (x, y) (mesh units), seen
    // straight from the front: the most forward of the shell triangles
    // (the first CFaceBuilder::kShellTriangles of each row) over the point.
    // False where none lies over it.
    static bool ShellFrontZ(const CFaceDescription& shell, float x, float y, float& z);

private:
    const CFaceDescription& m_shell;
    PhotoFrame m_frame;
    const CHeadOutline* m_profile;
    int m_frontWidth;
};
