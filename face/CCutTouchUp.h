// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Touching up a photo's cut-out, on masks of one byte a pixel (top-down
// rows, non-zero for the head) beside the photo: what a new cut seeded
// with Keep and Remove strokes may change, and the region a magic wand
// click takes away without ever flooding the head. Pure functions; the
// graph cut itself is CBackgroundRemover::CutWithMarks.

#include <cstdint>
#include <vector>

class CKXDib;

class CCutTouchUp {
public:
    // Marks of the strokes: unmarked, head for sure, background for sure.
    enum Mark : uint8_t { None = 0, Keep = 1, Remove = 2 };

    // The head after a cut seeded with the marks: the cut's answer is taken
    // where it differs from now in a region (4-connected) that touches a
    // mark, or where it takes away a whole island of head apart from the
    // largest one; elsewhere the head stays as it is now. Marked pixels
    // are what they were marked, whatever the cut said.
    static std::vector<uint8_t> TakeCut(const std::vector<uint8_t>& now, const std::vector<uint8_t>& cut,
                                        const std::vector<uint8_t>& marks, int width, int height);

    // The head pixels the cut is unsure of: those within band pixels of
    // the cut's edge (its head's pixels with background that close).
    static std::vector<uint8_t> Uncertain(const std::vector<uint8_t>& cut, int width, int height, int band);
    // The band Uncertain takes for a photo of that size: a sixteenth of
    // its longer side, at least 4 pixels.
    static int UncertainBand(int width, int height);

    // A magic wand click at (x, y) on a 32-bit photo, given what the cut
    // judged head: the pixels it removes (1). Outside the cut's head it is
    // the region connected to the click whose colours lie within tolerance
    // of the clicked one (the largest channel difference, 0..255), kept
    // out of the cut's head; inside, only such pixels the cut is unsure of
    // (Uncertain), at most kInsideTolerance from the clicked colour however
    // wide the tolerance (the band runs round the whole head: a wide
    // tolerance there would flood it). Pixels already in the mask colour are never part of it.
    static std::vector<uint8_t> WandRegion(const CKXDib& photo, const std::vector<uint8_t>& cut, int x, int y,
                                           int tolerance);
    // The wand's tolerance the dialog starts with.
    static constexpr int kDefaultTolerance = 24;
    static constexpr int kInsideTolerance = 20;

    // The head of a photo whose background is the mask colour.
    static std::vector<uint8_t> HeadOf(const CKXDib& photo);
};
