// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain records of the mesh and the transform pipeline. They are stored
// bytewise (in CAlignedArray and in files), so their sizes and field order
// are fixed; the pipeline streams over them with these exact strides.

#include <cstdint>

struct Vektor_3 {
    float x, y, z;
};

struct Vektor_4 {
    float x, y, z, w;
};

// A model-space vertex: the current (morphed) position and normal, and the
// number of triangles whose face normals were added into the normal.
struct Original_Vertex {
    Vektor_3 position;
    Vektor_3 normal;
    int32_t count;
};

// Pipeline output in world and camera space.
struct World_Vertex {
    Vektor_4 world;
    Vektor_3 normal;
    float spare;
    Vektor_4 camera;
};

// Projected and lit vertex as the renderer draws it. The colour bytes are
// blue, green, red, alpha in memory order.
struct Screen_Vertex {
    float x, y, z;
    float rhw;
    uint8_t color[4];
    uint8_t specular[4];
    float u, v;
};

struct Triangle {
    int32_t index;      // position of the triangle's Triangle_Index
    int32_t reserved;
    Vektor_3 normal;    // face normal
    uint32_t further[6];
};

struct Triangle_Index {
    uint16_t a, b, c;
};

static_assert(sizeof(Vektor_3) == 12);
static_assert(sizeof(Vektor_4) == 16);
static_assert(sizeof(Original_Vertex) == 28);
static_assert(sizeof(World_Vertex) == 48);
static_assert(sizeof(Screen_Vertex) == 32);
static_assert(sizeof(Triangle) == 44);
static_assert(sizeof(Triangle_Index) == 6);
