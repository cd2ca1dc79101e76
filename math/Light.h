// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One point light as the pipeline reads it and as files store it (52 bytes).
// Each channel holds ambient, diffuse and a third coefficient that is carried
// along but takes no part in lighting.

#include "base/VertexRecords.h"

struct Light {
    Vektor_4 position;  // world space, w = 1
    float red[3];
    float green[3];
    float blue[3];
};

static_assert(sizeof(Light) == 52);
