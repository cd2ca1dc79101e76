// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Background left on the crown by a head's cut (a tuft of wall, a piece of
// a picture frame or of the sky above the head) taken off again: above its
// widest row a head's outline is a dome, whose height the dome's flanks
// tell; what the cut keeps above the dome's top is not the head. Where the
// cut and the head's expected outline disagree, the head is trusted.

#include <cstdint>
#include <vector>

class CCrownTrim {
public:
    // Clears the rows above the dome in a mask (one byte a pixel,
    // top-down rows, non-zero for the person); the rows cleared.
    static int Trim(std::vector<uint8_t>& mask, int width, int height);
};
