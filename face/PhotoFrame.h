// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the photos map to the face builder's mesh coordinates (front-photo
// pixels, y up, z toward the face): a mesh point (x, y, z) lies at column
// frontCentre + x, row frontHeight - y of the front photo and at column
// sideCentre - z / ratio, row sideHeight - y / ratio of the side photo.

struct PhotoFrame {
    int frontHeight = 0, sideHeight = 0;
    int frontCentre = 0, sideCentre = 0;
    float ratio = 1;   // front height / side height
};
