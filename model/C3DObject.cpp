// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/C3DObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "math/MathObject.h"
#include "model/ShareSeamNormals.h"
#include "model/SmoothFaceNormals.h"

namespace {

constexpr double kDeg = 0.017453292519943295;
// Passes of smoothing the vertex normals take: enough to even out ripples
// a few rows long, too few to round off the nose.

// What an effect needs beyond the position itself: the stored bounding box
// and the few whole-mesh figures some effects are built on.
struct EffectFrame {
    double bx0, bx1, by0, by1, bz0, bz1;
    double bandLow = 0, bandHigh = 0, bandTop = 0;  // type 3
    double smallestY = 0, largestY = 0;             // types 15, 16
};

// The effects' figures are those of a head 200 units tall, its middle at
// y = 0: a pear doubles the bottom and halves the top, a cube is half the
// head's size.
constexpr double kShapedHalfHeight = 100;

// The effects that draw the rings of the head in or out scale x and z by
// 1 + k with a k that grows with the height; on a head taller than they
// were shaped on, 1 + k reaches 0 and goes past it: the ring passes through
// the head's axis and comes out turned inside out (the crown of a squeezed
// head becomes a teardrop over a pinch, a stretched one a spike). The scale
// is kept as it is down to kLeastScale and eased toward 0 below it, never
// reaching it (the easing meets the straight line in value and slope), so
// the shapes stay as they were wherever they did not turn over.
constexpr double kLeastScale = 0.25;

double RingScale(double k)
{
    const double scale = 1 + k;
    return scale >= kLeastScale ? scale : kLeastScale * std::exp((scale - kLeastScale) / kLeastScale);
}

// The delta that scales a ring by 1 + k, kept from turning over.
double RingDelta(double k, double c) { return (RingScale(k) - 1) * c; }

// The wave effects divide by the box's extent; a mesh flat on that axis has
// nothing for them to shape (and would otherwise get NaN positions).
bool Flat(double extent) { return extent == 0; }

Vektor_3 Delta(int type, const Vektor_3& p, const EffectFrame& b)
{
    const double x = p.x, y = p.y, z = p.z;
    const double ySpan = std::fabs(b.by0) + std::fabs(b.by1);
    const double xSpan = std::fabs(b.bx0) + std::fabs(b.bx1);
    double dx = 0, dy = 0, dz = 0;
    switch (type) {
    case 0: {
        auto clampDelta = [](double c) { return c > 45 ? 45 - c : (c < -45 ? -45 - c : 0.0); };
        dx = clampDelta(x);
        dy = clampDelta(y);
        dz = clampDelta(z);
        break;
    }
    case 1:
    case 2: {
        const double k = type == 1 ? (y <= 0 ? -0.01 * y : -0.005 * y) : (y <= 0 ? 0.005 * y : -0.0025 * y);
        dx = RingDelta(k, x), dz = RingDelta(k, z);
        break;
    }
    case 3: {
        if (b.bandLow < y && y < b.bandHigh) {
            double a = 0;
            if (z > b.bandTop - 25)
                a = 75 - std::min((b.bandTop - z) * (b.bandTop - z), 75.0);
            dy = std::sqrt(a);
            dz = a;
        }
        break;
    }
    case 4: {
        double k = y > 0 ? 0.01 * y : 0.005 * y;
        dx = RingDelta(k, x), dz = RingDelta(k, z);
        break;
    }
    case 5:
    case 12: {
        if (Flat(ySpan))
            break;
        double s = std::sin(((y + b.by0) * 720 / ySpan + 90) * kDeg);
        if (type == 5) {
            double w = (s - 1) * 0.2;
            double sign = y <= 0 ? 1 : -1;
            dx = sign * w * x, dz = sign * w * z;
        } else {
            double w = (s - 1) * 0.25;
            double f = y <= 0 ? -w : 0.5 * w;
            dx = f * x, dz = f * z;
        }
        break;
    }
    case 6:
    case 7: {
        double c = std::cos(0.05 * y) * (type == 6 ? 0.25 : -0.25);
        dx = c * x, dz = c * z;
        break;
    }
    case 8:
        if (y > 0)
            dy = y * std::sin(0.0025 * y);
        break;
    case 9:
    case 13: {
        if (Flat(ySpan))
            break;
        double c = std::cos((y + b.by0) * 360 / ySpan * kDeg) - 1;
        double f = type == 9 ? c * 0.33 : -(c * 0.25);
        dx = f * x, dz = f * z;
        break;
    }
    case 10:
        dx = -0.5 * x, dz = 0.5 * z;
        break;
    case 11: {
        double c = std::cos(0.0075 * y);
        dx = RingDelta(c, x), dz = RingDelta(c, z);
        break;
    }
    case 14: {
        if (Flat(xSpan))
            break;
        double c = (std::cos((x + b.bx0) * 360 / xSpan * kDeg) - 1) * 0.33 * y;
        dy = y >= 0 ? -0.5 * c : -c;
        break;
    }
    case 15: {
        double m = std::min(0.0, b.smallestY);
        double l = (0.5 * m - y) * 0.005;
        dx = RingDelta(l, x), dy = 0.5 * y, dz = RingDelta(l, z);
        break;
    }
    case 16: {
        double m = std::max(0.0, b.largestY);
        double l = (0.5 * m - y) * 0.005;
        dx = RingDelta(-l, x), dz = RingDelta(-l, z);
        break;
    }
    case 17: {
        double zSpan = std::fabs(b.bz0) + std::fabs(b.bz1);
        double r = std::sqrt(zSpan * zSpan + xSpan * xSpan);
        if (y > 0 && !Flat(r)) {
            double s = std::sin(((std::sqrt(b.bz0 * b.bz0 + b.bx0 * b.bx0) + std::sqrt(z * z + x * x)) * 360 / r - 90) * kDeg);
            dy = (s + 1) * 0.5 * y;
        }
        break;
    }
    case 18: {
        if (Flat(xSpan))
            break;
        double c = std::cos((x + b.bx0) * 360 / xSpan * kDeg);
        dy = (c - 1) * 0.33 * y;
        break;
    }
    case 19:
        if (z > 0 && y < 0)
            dz = z * std::fabs(0.01 * y);
        break;
    default:
        break;
    }
    return { float(dx), float(dy), float(dz) };
}

} // namespace

C3DObject::C3DObject(uint32_t kind)
    : m_kind(kind)
{
}

CAlignedArray<Vektor_3>& C3DObject::EditBasePositions()
{
    m_normalsPrepared = false;
    m_indexValid = false;
    return m_base;
}

void C3DObject::EnsureIndex()
{
    if (!m_indexValid || m_index.Count() != m_base.GetSize()) {
        m_index.Rebuild(m_base.GetData(), m_base.GetSize());
        m_indexValid = true;
    }
}

size_t C3DObject::AddVertex(float x, float y, float z, float u, float v)
{
    m_normalsPrepared = false;
    EnsureIndex();
    const Vektor_3 p { x, y, z };
    int64_t found = m_index.Find(m_base.GetData(), p);
    if (found >= 0)
        return size_t(found);

    // The four vertex arrays grow together, so keep them the same length
    // even if an earlier load left them uneven.
    size_t index = m_base.GetSize();
    if (index >= m_base.GetCapacity()) {
        // The arrays' own grow-by of 9 would copy the whole mesh every nine
        // vertices while a head is built; doubling keeps appends cheap.
        size_t room = std::max<size_t>(2 * index, 64);
        m_base.Reserve(room);
        m_model.Reserve(room);
        m_world.Reserve(room);
        m_screen.Reserve(room);
    }
    m_world.SetSize(index + 1);
    m_screen.SetSize(index + 1);
    m_model.SetSize(index + 1);
    m_base.Add(p);
    m_screen[index].u = u;
    m_screen[index].v = v;
    m_model[index].position = p;
    m_index.Insert(p, uint32_t(index));
    return index;
}

bool C3DObject::AddTriangle(const float c1[5], const float c2[5], const float c3[5])
{
    size_t a = AddVertex(c1[0], c1[1], c1[2], c1[3], c1[4]);
    size_t b = AddVertex(c2[0], c2[1], c2[2], c2[3], c2[4]);
    size_t c = AddVertex(c3[0], c3[1], c3[2], c3[3], c3[4]);
    // Triangle corners are 16-bit; a larger index would wrap to another vertex.
    if (a > 0xFFFF || b > 0xFFFF || c > 0xFFFF)
        return false;
    if (m_indices.GetSize() >= m_indices.GetCapacity()) {
        size_t room = std::max<size_t>(2 * m_indices.GetSize(), 64);
        m_indices.Reserve(room);
        m_triangles.Reserve(room);
    }
    size_t position = m_indices.Add(Triangle_Index { uint16_t(a), uint16_t(b), uint16_t(c) });
    Triangle t {};
    t.index = int32_t(position);
    m_triangles.Add(t);
    m_lighting = 1;
    return true;
}

void C3DObject::Clear()
{
    m_normalsPrepared = false;
    m_base.SetSize(0);
    m_world.SetSize(0);
    m_screen.SetSize(0);
    m_triangles.SetSize(0);
    m_indices.RemoveAll();
    m_model.RemoveAll();
    m_children.clear();
    m_effectAmount = 0;
    m_reserved = 0;
    m_modified = 0;
    m_centred = 0;
    m_lighting = 1;
    m_index.Clear();
    m_indexValid = true;
}

void C3DObject::ComputeBounds()
{
    // Starting from zeros keeps the origin inside the box.
    std::fill(std::begin(m_bounds), std::end(m_bounds), 0.0f);
    for (const Vektor_3& p : m_base) {
        m_bounds[0] = std::min(m_bounds[0], p.x);
        m_bounds[1] = std::max(m_bounds[1], p.x);
        m_bounds[2] = std::min(m_bounds[2], p.y);
        m_bounds[3] = std::max(m_bounds[3], p.y);
        m_bounds[4] = std::min(m_bounds[4], p.z);
        m_bounds[5] = std::max(m_bounds[5], p.z);
    }
}

void C3DObject::Center()
{
    m_normalsPrepared = false;
    if (m_centred)
        return;
    ComputeBounds();
    const float cx = m_bounds[0] + (m_bounds[1] - m_bounds[0]) * 0.5f;
    const float cy = m_bounds[2] + (m_bounds[3] - m_bounds[2]) * 0.5f;
    const float cz = m_bounds[4] + (m_bounds[5] - m_bounds[4]) * 0.5f;
    for (Vektor_3& p : m_base)
        p = { p.x - cx, p.y - cy, p.z - cz };
    for (Original_Vertex& v : m_model)
        v.position = { v.position.x - cx, v.position.y - cy, v.position.z - cz };
    m_indexValid = false;
    m_centred = 1;
    ComputeBounds();
    ComputeEffect(0);
}

void C3DObject::ComputeFaceNormals()
{
    m_normalsPrepared = false;
    const MathObject& math = TheMath();
    const size_t vertices = m_model.GetSize();
    for (Triangle& t : m_triangles) {
        // Records from a file may point anywhere; such a face keeps its normal.
        if (t.index < 0 || size_t(t.index) >= m_indices.GetSize())
            continue;
        const Triangle_Index& ti = m_indices[size_t(t.index)];
        if (ti.a >= vertices || ti.b >= vertices || ti.c >= vertices)
            continue;
        const Vektor_3& a = m_model[ti.a].position;
        const Vektor_3& b = m_model[ti.b].position;
        const Vektor_3& c = m_model[ti.c].position;
        Vektor_3 ab, bc;
        math.Sub3To(b, a, ab);
        math.Sub3To(c, b, bc);
        math.Cross3To(ab, bc, t.normal);
        math.Normalize3(t.normal);
    }
}

void C3DObject::ComputeNormals()
{
    if (!m_centred)
        Center();
    ComputeFaceNormals();
    const MathObject& math = TheMath();
    const size_t vertices = m_model.GetSize();
    std::vector<Vektor_3> positions, normals;
    positions.reserve(vertices);
    for (const Original_Vertex& v : m_model)
        positions.push_back(v.position);

    // The corners take the triangles' normals smoothed over the surface's
    // ripples; the triangles keep their own.
    std::vector<std::array<uint32_t, 3>> corners;
    corners.reserve(m_triangles.GetSize());
    normals.reserve(m_triangles.GetSize());
    for (const Triangle& t : m_triangles) {
        if (t.index < 0 || size_t(t.index) >= m_indices.GetSize())
            continue;
        const Triangle_Index& ti = m_indices[size_t(t.index)];
        corners.push_back({ ti.a, ti.b, ti.c });
        normals.push_back(t.normal);
    }
    SmoothFaceNormals(positions, corners, normals, kShellSmoothingPasses);
    for (size_t f = 0; f < corners.size(); ++f) {
        for (uint32_t corner : corners[f]) {
            if (corner >= vertices)
                continue;
            math.Add3(m_model[corner].normal, normals[f]);
            ++m_model[corner].count;
        }
    }
    for (Original_Vertex& v : m_model) {
        if (v.count == 0)
            continue;
        // In floats: a damaged file's count may be the largest int.
        math.Scale3(1.0f / (float(v.count) + 1.0f), v.normal);
        math.Normalize3(v.normal);
    }
    normals.clear();
    for (const Original_Vertex& v : m_model)
        normals.push_back(v.normal);
    ShareSeamNormals(positions, normals);
    for (size_t i = 0; i < vertices; ++i)
        if (m_model[i].count != 0)
            m_model[i].normal = normals[i];
}

void C3DObject::PrepareNormals()
{
    ComputeNormals();
    m_normalsPrepared = true;
}

void C3DObject::ComputeNormalsUnlessPrepared()
{
    if (std::exchange(m_normalsPrepared, false))
        return;
    ComputeNormals();
}

void C3DObject::ComputeEffect(int type)
{
    EffectDeltas(type, m_deltas);
}

bool C3DObject::EffectDeltas(int type, CAlignedArray<Vektor_3>& out) const
{
    if (type < 0 || type >= kEffectCount)
        return false;
    EffectFrame frame { m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3], m_bounds[4], m_bounds[5] };
    if (type == 3) {
        double mid = frame.by0 + (frame.by1 - frame.by0) * 0.5;
        double q = (frame.by1 - frame.by0) * 0.25;
        frame.bandLow = mid - q;
        frame.bandHigh = mid + q;
        frame.bandTop = 0;
        for (const Vektor_3& p : m_base) {
            if (frame.bandLow < p.y && p.y < frame.bandHigh)
                frame.bandTop = std::max(frame.bandTop, double(p.z));
        }
    }
    if (!m_base.IsEmpty()) {
        frame.smallestY = frame.largestY = m_base[0].y;
        for (const Vektor_3& p : m_base) {
            frame.smallestY = std::min(frame.smallestY, double(p.y));
            frame.largestY = std::max(frame.largestY, double(p.y));
        }
    }
    // A head taller than the effects were shaped on is shaped as if it had
    // their size, so an effect looks the same on every head (the builder's
    // units are the photos' pixels).
    const double halfHeight = 0.5 * (frame.by1 - frame.by0);
    // The nose effect is left at the head's own units: its reach (a few
    // units round the tip) would take in the lips too on a smaller head.
    const double s = halfHeight > kShapedHalfHeight && type != 3 ? kShapedHalfHeight / halfHeight : 1.0;
    for (double* f : { &frame.bx0, &frame.bx1, &frame.by0, &frame.by1, &frame.bz0, &frame.bz1, &frame.bandLow,
                       &frame.bandHigh, &frame.bandTop, &frame.smallestY, &frame.largestY })
        *f *= s;
    out.SetSize(0);
    out.SetSize(m_base.GetSize());
    for (size_t i = 0; i < m_base.GetSize(); ++i) {
        const Vektor_3& p = m_base[i];
        const Vektor_3 d = Delta(type, { float(p.x * s), float(p.y * s), float(p.z * s) }, frame);
        out[i] = { float(d.x / s), float(d.y / s), float(d.z / s) };
    }
    return true;
}

void C3DObject::ApplyEffectAmount(int percent)
{
    m_normalsPrepared = false;
    const float k = float(percent - m_effectAmount) * 0.01f;
    if (percent != 0)
        m_modified = 1;
    // Deltas of another mesh (kept across Clear, or from a file) may be
    // fewer than the vertices; vertices without a delta stay where they are.
    const size_t n = std::min({ m_base.GetSize(), m_model.GetSize(), m_deltas.GetSize() });
    for (size_t i = 0; i < n; ++i) {
        Vektor_3& p = m_model[i].position;
        const Vektor_3& d = m_deltas[i];
        p = { p.x + k * d.x, p.y + k * d.y, p.z + k * d.z };
    }
    m_effectAmount = percent;
}

void C3DObject::ResetMorph()
{
    m_normalsPrepared = false;
    const size_t n = std::min(m_base.GetSize(), m_model.GetSize());
    for (size_t i = 0; i < n; ++i)
        m_model[i].position = m_base[i];
    m_effectAmount = 0;
}

void C3DObject::Store(CArchiveWriter& ar)
{
    ar.WriteText(m_name);
    ar.WriteDword(m_kind);
    ar.WriteDword(m_flag);
    ar.WriteInt(m_centred);
    ar.WriteInt(m_modified);
    ar.WriteInt(m_reserved);
    m_transform.Store(ar);
    m_normalMatrix.Store(ar);
    m_base.Store(ar);
    m_model.Store(ar);
    m_world.Store(ar);
    m_screen.Store(ar);
    m_triangles.Store(ar);
    m_indices.Store(ar);
    m_material.Store(ar);
    m_deltas.Store(ar);
    m_modified = 0;
}

void C3DObject::Load(CArchiveReader& ar)
{
    m_normalsPrepared = false;
    // The base positions change under the vertex-sharing index.
    m_indexValid = false;
    m_lighting = 1;
    m_name = ar.ReadText();
    m_kind = ar.ReadDword();
    m_flag = ar.ReadDword();
    m_centred = ar.ReadInt();
    m_modified = ar.ReadInt();
    m_reserved = ar.ReadInt();
    m_transform.Load(ar);
    m_normalMatrix.Load(ar);
    m_base.Load(ar);
    m_model.Load(ar);
    m_world.Load(ar);
    m_screen.Load(ar);
    m_triangles.Load(ar);
    m_indices.Load(ar);
    m_material.Load(ar);
    m_deltas.Load(ar);
    ComputeBounds();
}
