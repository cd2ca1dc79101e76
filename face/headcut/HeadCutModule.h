// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one entry of the module libvtplus-headcut.so, which holds the graph
// cut behind CBackgroundRemover and alone links OpenCV. Plain C types across
// the boundary: the module shares no code with the programs.

#include <cstdint>

extern "C" {

struct VtHeadCutPhoto {
    const uint8_t* bits; // 32-bit pixels (blue, green, red, alpha), bottom-up rows
    int width;
    int height;
    int stride; // bytes from one memory row to the next
};

struct VtHeadCutFound {
    int left, top, right, bottom; // the kept pixels' box, top-down, right and bottom exclusive
    int secondCut;                // a front photo cut again for its shoulders
};

// Finds the head as CBackgroundRemover::FindHead describes; mask receives
// width x height bytes, top-down, 1 for the head. Returns 0 when no head
// stands out (mask and found then say nothing), else 1.
int vtplus_find_head(const VtHeadCutPhoto* photo, int front, uint8_t* mask, VtHeadCutFound* found);

// A new cut of the whole photo seeded with the user's strokes (see
// StrokeCut.cpp). now: width x height bytes, top-down, 1 for what is head
// now; marks: the same size, 0 unmarked, 1 head for sure, 2 background for
// sure. cut receives the cut's answer, 1 for head. Returns 0 when there is
// too little of either to learn from (cut then says nothing), else 1.
int vtplus_cut_with_marks(const VtHeadCutPhoto* photo, const uint8_t* now, const uint8_t* marks, uint8_t* cut);
}
