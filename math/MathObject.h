// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic object: every vector and matrix operation of the program
// goes through the one instance TheMath() hands out. Matrices are sixteen
// floats, row-major (element 4r + c), over column vectors: v' = M v, and
// M x R applies R to a point first. Angles are in degrees.
//
// Besides the single-vector operations it carries the batch steps of the
// transform-and-lighting pipeline, so the per-vertex loops run inside one
// variant without a virtual call per vertex.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/VertexRecords.h"

class CMaterial;
struct Light;

// One object's pass through the pipeline. Lighting runs when material is set.
struct PipelineJob {
    const float* transform = nullptr;   // positions, model to world
    const float* normalMatrix = nullptr;
    const float* view = nullptr;        // world to camera
    const float* projection = nullptr;  // camera to projection space
    const Original_Vertex* model = nullptr;
    World_Vertex* world = nullptr;
    Screen_Vertex* screen = nullptr;
    size_t count = 0;
    const Light* lights = nullptr;
    size_t lightCount = 0;
    const CMaterial* material = nullptr;
};

class MathObject {
public:
    virtual ~MathObject();

    virtual void RotateX(float* m, float degrees) const = 0;
    virtual void RotateY(float* m, float degrees) const = 0;
    virtual void RotateZ(float* m, float degrees) const = 0;
    virtual void Scale(float* m, float sx, float sy, float sz, float sw) const = 0;
    virtual void Translate(float* m, float x, float y, float z) const = 0;
    virtual void Multiply(float* m, const float* r) const = 0;
    virtual void SinCos(float radians, float* out) const = 0;
    virtual Vektor_4& Add4(Vektor_4& a, const Vektor_4& b) const = 0;
    virtual void Add4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const = 0;
    virtual Vektor_3& Add3(Vektor_3& a, const Vektor_3& b) const = 0;
    virtual void Add3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const = 0;
    virtual Vektor_4& Sub4(Vektor_4& a, const Vektor_4& b) const = 0;
    virtual void Sub4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const = 0;
    virtual Vektor_3& Sub3(Vektor_3& a, const Vektor_3& b) const = 0;
    virtual void Sub3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const = 0;
    virtual Vektor_3& Mul3(Vektor_3& a, const Vektor_3& b) const = 0;
    virtual void Mul3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const = 0;
    virtual Vektor_4& Homogenize(Vektor_4& v) const = 0;
    virtual void Scale3(float s, Vektor_3& v) const = 0;
    virtual float Length4(const Vektor_4& v) const = 0;
    virtual float Length3(const Vektor_3& v) const = 0;
    virtual void Normalize4(Vektor_4& v) const = 0;
    virtual void Normalize3(Vektor_3& v) const = 0;
    virtual void Cross4To(const Vektor_4& a, const Vektor_4& b, Vektor_4& out) const = 0;
    virtual void Cross3To(const Vektor_3& a, const Vektor_3& b, Vektor_3& out) const = 0;
    virtual Vektor_4& Zero4(Vektor_4& v) const = 0;
    virtual Vektor_3& Zero3(Vektor_3& v) const = 0;
    virtual float Dot4(const Vektor_4& a, const Vektor_4& b) const = 0;
    virtual float Dot3(const Vektor_3& a, const Vektor_3& b) const = 0;
    virtual float LimitHigh(float a, float b, float c) const = 0;
    virtual float Min(float a, float b) const = 0;
    virtual float LimitLow(float a, float b, float c) const = 0;
    virtual float Max(float a, float b) const = 0;
    virtual float Clamp(float low, float high, float value) const = 0;
    virtual float Saturate(float x) const = 0;
    virtual uint8_t ToByte(float x) const = 0;
    virtual void EndBatch() const = 0;

    // Batch steps over fixed-stride arrays; none of them allocates.
    // world position = M (x, y, z, 1)
    virtual void TransformPositions(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const = 0;
    // world normal = normalised upper-left 3x3 of M times the normal
    virtual void TransformNormals(const float* m, const Original_Vertex* src, World_Vertex* dst, size_t count) const = 0;
    // camera position = M world position
    virtual void TransformToCamera(const float* m, World_Vertex* vertices, size_t count) const = 0;
    // screen x, y, z = rows 0..2 of M times the camera position, divided by
    // row 3's; reciprocal w = 1 / row 3's
    virtual void Project(const float* m, const World_Vertex* src, Screen_Vertex* dst, size_t count) const = 0;
    // one diffuse colour per vertex (red, green, blue bytes; alpha untouched)
    virtual void LightVertices(const World_Vertex* src, Screen_Vertex* dst, size_t count,
        const Light* lights, size_t lightCount, const CMaterial& material) const = 0;

    // The whole pipeline for one object, with the results of the batch steps
    // run in order. This one runs them over slices small enough to stay in
    // the first-level cache between the steps; variants may fuse them.
    virtual void RunPipeline(const PipelineJob& job) const;

    // "fpu", "katmai" or "amd".
    virtual const char* Name() const = 0;
};

// The process's one arithmetic object, created on first use from the
// processor flags (VTPLUS_MATH=fpu|katmai|amd forces a variant), with the
// reciprocal-square-root table built before it is handed out.
const MathObject& TheMath();
// A new arithmetic object chosen as TheMath() chooses its one, reading
// VTPLUS_MATH now.
std::unique_ptr<MathObject> CreateMath();
