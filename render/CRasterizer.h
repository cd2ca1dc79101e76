// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our triangle rasteriser. It draws indexed triangle lists of vertices that
// are already in pixel space (x, y in pixels, z in 0..1 growing with the
// distance, reciprocal w, colour, texture u, v) into a 32-bit colour buffer
// with a float depth buffer:
// - pixel centres at (x + 0.5, y + 0.5); corners snapped to 1/256 pixel
//   once per triangle; coverage by exact integer edge functions with the
//   top-left rule, so triangles sharing an edge cover every pixel once;
// - clipping against 0 <= z <= 1 (and w > 0) in homogeneous space, and
//   against a wide guard band around the target; rows and columns outside
//   the target are never visited;
// - culling by the winding on the screen (y grows downwards);
// - depth test LESS with depth write; flat or Gouraud colour, optionally
//   modulating one texture (nearest or bilinear, wrapping), affine or
//   perspective-correct; or wireframe edges.
// With more than one thread the triangles are set up in parallel and the
// rows are shared out in interleaved bands; each pixel still sees the
// triangles in list order, so the picture is the same as with one thread.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/VertexRecords.h"
#include "image/CRect.h"

class CRasterTexture;
class CWorkerPool;

enum class CullMode { None, Clockwise, CounterClockwise };
enum class ShadeMode { Wireframe, Flat, Gouraud };

struct RasterTarget {
    uint8_t* topRow = nullptr;  // first byte of the top row of 32-bit pixels
    ptrdiff_t pitch = 0;        // bytes from a row to the one below (negative for bottom-up)
    float* depth = nullptr;     // width x height, top-down; null: no depth test
    int width = 0;
    int height = 0;
};

struct RasterState {
    CullMode cull = CullMode::CounterClockwise;
    ShadeMode shade = ShadeMode::Gouraud;
    bool bilinear = true;
    bool perspective = false;
    const CRasterTexture* texture = nullptr;  // null: colour only
};

class CRasterizer {
public:
    // threads > 1 shares the work over that many threads (the caller's
    // included); simd uses the processor's wide vector instructions for the
    // pixel loops when it has them.
    explicit CRasterizer(unsigned threads = 1, bool simd = false);
    ~CRasterizer();
    CRasterizer(const CRasterizer&) = delete;
    CRasterizer& operator=(const CRasterizer&) = delete;

    unsigned Threads() const { return m_threads; }
    bool UsesSimd() const { return m_simd; }

    // Triangles naming a vertex at or beyond vertexCount are skipped.
    // Returns the number of triangles that reached the rows (after culling
    // and clipping).
    size_t DrawIndexed(const RasterTarget& target, const RasterState& state, const Screen_Vertex* vertices,
                       size_t vertexCount, const Triangle_Index* triangles, size_t triangleCount);

    // The pixels the last DrawIndexed may have written (a bound, inside the
    // target; empty when it wrote none).
    const CRect& LastBounds() const { return m_bounds; }

    static void ClearDepth(const RasterTarget& target, float value = 1.0f);
    static void ClearColor(const RasterTarget& target, uint32_t pixel);
    // The same for a part of the target (clipped to it).
    static void ClearDepth(const RasterTarget& target, const CRect& part, float value = 1.0f);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    unsigned m_threads;
    bool m_simd;
    CRect m_bounds;
};
