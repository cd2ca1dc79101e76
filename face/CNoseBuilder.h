// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the nose from its hint as a small mesh of its own, to be added to
// the head's face description.
//
// The nose is a relief on the face: a fine grid over the shell's cells
// around it, every point standing off the face by the nose's height there.
// Along the middle that height is what the side photo's profile shows;
// across, a rounded dorsum with sides falling into the cheeks, and lower
// down the wings swelling beside the tip. The relief fades to nothing
// with the slope of the face before the grid's edge, and the edge runs
// through the shell's own corners, so the nose takes the place of the
// cells it covers (BuildObject hides them) and meets the brow, cheeks and
// lip without an edge, a gap or a change of shading.

#include <utility>
#include <vector>

#include "face/PhotoFrame.h"
#include "model/CFaceTriangle.h"

class CFaceDescription;
class CHeadOutline;
class CNoseHint;

class CNoseBuilder {
public:
    // The shell a nose covers: the cells between rings ringFirst and
    // ringLast and ring columns columnFirst and columnLast (description
    // rows [ringFirst, ringLast)).
    struct Cells {
        int ringFirst = 0, ringLast = -1, columnFirst = 0, columnLast = -1;
        bool Covers(int ring, int column) const
        {
            return ring >= ringFirst && ring <= ringLast && column >= columnFirst && column <= columnLast;
        }
        // Shrinks the shell triangles of description these cells hold to
        // a point, adding each as it was to kept (to be put back).
        void Hide(CFaceDescription& description, std::vector<std::pair<CFaceTriangle*, CFaceTriangle>>& kept) const;
    };

    // shell: the head built so far (its rings are the first
    // CFaceBuilder::kShellTriangles triangles of every row); profile: the
    // side photo's head, or null.
    CNoseBuilder(const CFaceDescription& shell, const PhotoFrame& frame, const CHeadOutline* profile);

    // Adds the nose of the hint to row 0 of nose and sets covered to the
    // shell cells it takes the place of. Its corners' texture coordinates
    // are final: where the shell's layout puts each point of its cell.
    // False when the hint does not give five points, its top does not lie
    // above its bottom, or the shell has no rings around it.
    bool Build(const CNoseHint& hint, CFaceDescription& nose, Cells& covered) const;

    // The depth of the shell's front surface at (x, y) (mesh units), seen
    // straight from the front: the most forward of the shell triangles
    // (the first CFaceBuilder::kShellTriangles of each row) over the point.
    // False where none lies over it.
    static bool ShellFrontZ(const CFaceDescription& shell, float x, float y, float& z);

    // How far the nose stands off the face (in units of its height at the
    // ridge) at a across it, from 0 on the ridge to 1 at its base: 1 on the
    // ridge, 0 at the base and beyond, level at both ends.
    static float Relief(float a);

private:
    const CFaceDescription& m_shell;
    PhotoFrame m_frame;
    const CHeadOutline* m_profile;
};
