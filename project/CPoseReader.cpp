// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CPoseReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/C3DLights.h"
#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"

namespace {

constexpr int kEffects = CPose::kEffects;

// Least squares over the effects in `active` only: g a = b restricted to
// them, by Gaussian elimination with partial pivoting. Amounts of other
// effects are 0.
std::array<double, kEffects> SolveActive(const std::vector<double>& g, const std::vector<double>& b,
                                         const std::vector<int>& active)
{
    // Augmented matrix of n rows and n + 1 columns: the Gram entries of the active effects, then
    // their right-hand side in the last column.
    const size_t n = active.size();
    std::vector<double> m(n * (n + 1));
    for (size_t r = 0; r < n; ++r) {
        for (size_t c = 0; c < n; ++c)
            m[r * (n + 1) + c] = g[size_t(active[r] * kEffects + active[c])];
        m[r * (n + 1) + n] = b[size_t(active[r])];
    }
    // Gauss-Jordan elimination clears each column above and below its pivot, so the matrix ends
    // diagonal and each amount is the last column over the diagonal entry.
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(m[r * (n + 1) + col]) > std::fabs(m[pivot * (n + 1) + col]))
                pivot = r;
        if (pivot != col)
            for (size_t c = 0; c <= n; ++c)
                std::swap(m[col * (n + 1) + c], m[pivot * (n + 1) + c]);
        const double d = m[col * (n + 1) + col];
        // A zero pivot means the column depends on earlier ones; it is skipped and that effect
        // gets amount 0 below.
        if (d == 0)
            continue;
        for (size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = m[r * (n + 1) + col] / d;
            for (size_t c = col; c <= n; ++c)
                m[r * (n + 1) + c] -= f * m[col * (n + 1) + c];
        }
    }
    std::array<double, kEffects> a {};
    for (size_t r = 0; r < n; ++r) {
        const double d = m[r * (n + 1) + r];
        a[size_t(active[r])] = d != 0 ? m[r * (n + 1) + n] / d : 0;
    }
    return a;
}

// Squared length of what the amounts leave unexplained: |p|^2 - 2 a.b + a.G.a.
double Unexplained(const std::vector<double>& g, const std::vector<double>& b, double pp,
                   const std::array<double, kEffects>& a)
{
    // The expansion of the sum over vertices of |p - sum a_e delta_e|^2, taken from the Gram
    // matrix and dot products without visiting vertices. Rounding can take it slightly below zero,
    // hence the clamp.
    double sum = pp;
    for (int e = 0; e < kEffects; ++e) {
        sum -= 2 * a[size_t(e)] * b[size_t(e)];
        for (int f = 0; f < kEffects; ++f)
            sum += a[size_t(e)] * g[size_t(e * kEffects + f)] * a[size_t(f)];
    }
    return std::max(0.0, sum);
}

// The effects are not independent of one another (on many shapes one is
// close to a mix of two others), so a plain least-squares fit can explain
// a head with amounts nobody set. People use a few effects, each at a
// positive amount: effects are taken one at a time, the one that explains
// most of what is left first, and the amounts refitted over those taken,
// dropping any that would turn negative, until nothing is left to explain.
std::array<double, kEffects> FitFewEffects(const std::vector<double>& g, const std::vector<double>& b, double pp,
                                           double enough)
{
    std::vector<int> active;
    std::array<double, kEffects> a {};
    std::array<bool, kEffects> tried {};
    // Ends when the rest is small enough or every effect is taken.
    while (Unexplained(g, b, pp, a) > enough && int(active.size()) < kEffects) {
        int best = -1;
        double bestScore = 0;
        for (int e = 0; e < kEffects; ++e) {
            // Effects whose deltas are all zero have no direction to score and would divide by
            // zero.
            const double norm = g[size_t(e * kEffects + e)];
            if (tried[size_t(e)] || norm <= 0)
                continue;
            // along is b_e - (G a)_e, the dot product of the effect's deltas with what is left.
            // Over the deltas' length it is the length of that remainder along the effect. Scores
            // must beat 0, so an effect that would need a negative amount is never picked.
            double along = b[size_t(e)];
            for (int f = 0; f < kEffects; ++f)
                along -= g[size_t(e * kEffects + f)] * a[size_t(f)];
            const double score = along / std::sqrt(norm);
            if (score > bestScore) {
                best = e;
                bestScore = score;
            }
        }
        if (best < 0)
            break;
        // An effect is tried once, even if later dropped. Each pass marks one, so the loop ends
        // after at most kEffects picks.
        tried[size_t(best)] = true;
        active.push_back(best);
        std::array<double, kEffects> next = SolveActive(g, b, active);
        // An effect pushed below zero by the newcomer leaves again.
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (size_t i = 0; i < active.size(); ++i) {
                if (next[size_t(active[i])] < 0) {
                    active.erase(active.begin() + std::ptrdiff_t(i));
                    next = SolveActive(g, b, active);
                    dropped = true;
                    break;
                }
            }
        }
        a = next;
    }
    return a;
}

double HeadSize(const C3DObject& object)
{
    // Bounds are read as min and max pairs per axis; the size is the box diagonal. A flat zero box
    // gives 1 so the divisions below stay defined.
    const float* b = object.Bounds();
    const double dx = b[1] - b[0], dy = b[3] - b[2], dz = b[5] - b[4];
    const double size = std::sqrt(dx * dx + dy * dy + dz * dz);
    return size > 0 ? size : 1.0;
}

} // namespace

int CPose::Amount(int effect) const
{
    // An index outside 0..19 reads as 0.
    if (effect < 0 || effect >= kEffects)
        return 0;
    // lround rounds halves away from zero: 12.5 percent shows as 13, -12.5 as -13.
    return int(std::lround(amounts[size_t(effect)]));
}

bool CPoseReader::ReadShape(const C3DObject& object, const CAlignedArray<Vektor_3>& positions, CPose& pose)
{
    const CAlignedArray<Vektor_3>& base = object.BasePositions();
    const size_t n = std::min(base.GetSize(), positions.GetSize());
    pose.amounts.fill(0);
    pose.residual = 0;
    if (n == 0)
        return false;

    // Each effect's deltas are fetched once and reused for the Gram matrix and the residual below.
    std::array<CAlignedArray<Vektor_3>, kEffects> deltas;
    for (int e = 0; e < kEffects; ++e)
        object.EffectDeltas(e, deltas[size_t(e)]);
    // g is the 20 x 20 Gram matrix in row-major order, g[e * 20 + f] the sum over vertices of
    // delta_e . delta_f. b[e] is delta_e . (positions - base), and pp is |positions - base|^2.
    std::vector<double> g(size_t(kEffects * kEffects), 0.0), b(size_t(kEffects), 0.0);
    double pp = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = positions[i].x - base[i].x, dy = positions[i].y - base[i].y, dz = positions[i].z - base[i].z;
        pp += dx * dx + dy * dy + dz * dz;
    }
    for (int e = 0; e < kEffects; ++e) {
        const Vektor_3* de = deltas[size_t(e)].GetData();
        // g is symmetric, so only f >= e is summed and both halves are filled.
        for (int f = e; f < kEffects; ++f) {
            const Vektor_3* df = deltas[size_t(f)].GetData();
            double sum = 0;
            for (size_t i = 0; i < n; ++i)
                sum += double(de[i].x) * df[i].x + double(de[i].y) * df[i].y + double(de[i].z) * df[i].z;
            g[size_t(e * kEffects + f)] = g[size_t(f * kEffects + e)] = sum;
        }
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vektor_3 d { positions[i].x - base[i].x, positions[i].y - base[i].y, positions[i].z - base[i].z };
            sum += double(de[i].x) * d.x + double(de[i].y) * d.y + double(de[i].z) * d.z;
        }
        b[size_t(e)] = sum;
    }
    // Amounts are percent: the fit is made in fractions and scaled. It ends
    // once what is left is far below what a pose may leave unexplained.
    const double size = HeadSize(object);
    // The per-vertex distance allowed is a hundredth of the residual tolerance. For size 2 and
    // tolerance 1e-3 that is 2e-5, and 1000 vertices give enough = 1000 * (2e-5)^2 = 4e-7.
    const double enough = double(n) * std::pow(CPose::kShapeTolerance * size * 0.01, 2);
    const std::array<double, kEffects> fraction = FitFewEffects(g, b, pp, enough);

    // The residual is measured on the vertices themselves, so ShapeExplained judges real distances
    // and not the expanded sum.
    double squared = 0;
    for (size_t i = 0; i < n; ++i) {
        double x = base[i].x, y = base[i].y, z = base[i].z;
        for (int e = 0; e < kEffects; ++e) {
            const Vektor_3& d = deltas[size_t(e)][i];
            x += fraction[size_t(e)] * d.x;
            y += fraction[size_t(e)] * d.y;
            z += fraction[size_t(e)] * d.z;
        }
        const double ex = positions[i].x - x, ey = positions[i].y - y, ez = positions[i].z - z;
        squared += ex * ex + ey * ey + ez * ez;
    }
    for (int e = 0; e < kEffects; ++e)
        pose.amounts[size_t(e)] = fraction[size_t(e)] * 100.0;
    // RMS distance over size: an RMS of 0.001 on a head of size 2 gives 5e-4, inside
    // kShapeTolerance.
    pose.residual = std::sqrt(squared / double(n)) / size;
    return true;
}

bool CPoseReader::ReadShape(const C3DObject& object, CPose& pose)
{
    const auto& model = object.ModelVertices();
    CAlignedArray<Vektor_3> positions;
    // Only positions are copied out of the model vertices, giving the array the other overload
    // expects.
    positions.SetSize(model.GetSize());
    for (size_t i = 0; i < model.GetSize(); ++i)
        positions[i] = model[i].position;
    return ReadShape(object, positions, pose);
}

bool CPoseReader::ReadLights(const CAlignedArray<Light>& lights, CPose& pose)
{
    pose.lightPreset = -1;
    pose.lightStrength = 0;
    // Presets differ in where their first two lights stand and in colour;
    // the strength scales the colour, so each preset is tried at every
    // strength the slider gives and the closest set is taken.
    double bestError = 1e-4;
    for (int preset = 0; preset <= 9; ++preset) {
        for (int strength = 0; strength <= 100; ++strength) {
            C3DLights candidate;
            candidate.SetLightPreset(preset, float(strength));
            // Presets giving a different number of lights cannot match.
            if (candidate.GetCount() != lights.GetSize())
                continue;
            double error = 0;
            for (size_t l = 0; l < lights.GetSize(); ++l) {
                // Each light record is compared float by float; the error is the largest absolute
                // difference over all of them.
                const float* a = reinterpret_cast<const float*>(&lights[l]);
                const float* c = reinterpret_cast<const float*>(&candidate[l]);
                for (size_t k = 0; k < sizeof(Light) / sizeof(float); ++k)
                    error = std::max(error, double(std::fabs(a[k] - c[k])));
            }
            if (error < bestError) {
                bestError = error;
                pose.lightPreset = preset;
                pose.lightStrength = strength;
            }
        }
    }
    return pose.lightPreset >= 0;
}

void CPoseReader::ShapePositions(const C3DObject& object, const CPose& pose, CAlignedArray<Vektor_3>& out)
{
    const CAlignedArray<Vektor_3>& base = object.BasePositions();
    // Starts from the base; each effect with a non-zero amount adds amount / 100 times its deltas,
    // up to the shorter of the two arrays. Effects whose deltas cannot be fetched add nothing.
    out = base;
    CAlignedArray<Vektor_3> deltas;
    for (int e = 0; e < CPose::kEffects; ++e) {
        const double k = pose.amounts[size_t(e)] * 0.01;
        if (k == 0 || !object.EffectDeltas(e, deltas))
            continue;
        for (size_t i = 0; i < out.GetSize() && i < deltas.GetSize(); ++i)
            out[i] = { float(out[i].x + k * deltas[i].x), float(out[i].y + k * deltas[i].y),
                       float(out[i].z + k * deltas[i].z) };
    }
}

int CPoseReader::CountUncarriable(const C3DEffectArray& strip, const C3DObject& from)
{
    int count = 0;
    // Slots are numbered from 1 to kSlots inclusive.
    for (int slot = 1; slot <= C3DEffectArray::kSlots; ++slot) {
        if (!strip.IsFilled(slot))
            continue;
        CPose pose;
        // A slot counts when it cannot be read or its residual exceeds the tolerance, the same
        // test CarryStrip uses to empty slots.
        if (!ReadShape(from, *strip.GetVertexSet(slot), pose) || !pose.ShapeExplained())
            ++count;
    }
    return count;
}

int CPoseReader::CarryStrip(C3DEffectArray& strip, const C3DObject& from, const C3DObject& to)
{
    int carried = 0;
    for (int slot = 1; slot <= C3DEffectArray::kSlots; ++slot) {
        if (!strip.IsFilled(slot))
            continue;
        CPose pose;
        // Such a slot is emptied, not kept with vertices that no longer fit the new head.
        if (!ReadShape(from, *strip.GetVertexSet(slot), pose) || !pose.ShapeExplained()) {
            strip.ClearSlot(slot);
            continue;
        }
        // The vertex set is rewritten in place from to's base, so it takes to's vertex count.
        ShapePositions(to, pose, *strip.EditVertexSet(slot));
        ++carried;
    }
    // Marked modified even when no slot was filled or carried.
    strip.SetModified(true);
    return carried;
}
