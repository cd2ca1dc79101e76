// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CMorphTargets.h"

#include <algorithm>
#include <cmath>

#include "mesh/CExportMesh.h"
#include "model/C3DObject.h"

// A pose the effects rebuild to within this (metres, on any axis of any
// vertex: a hundredth of a millimetre) needs no target of its own.
static constexpr double kPoseTolerance = 1e-5;
// A normal turned by less than this is left out of the target.
static constexpr float kNormalTolerance = 1e-4f;

const std::vector<std::string>& CMorphTargets::EffectNames()
{
    // Build names target e by entry e, so this order is the effects' number order and the list
    // must hold at least C3DObject::kEffectCount names.
    static const std::vector<std::string> names = { "cube", "pear", "pinch", "nose", "egg", "waves", "ripple",
        "dent", "stretch", "hourglass", "narrow", "inflate", "wobble", "barrel", "saddle", "tall", "taper", "crown",
        "furrow", "chin" };
    return names;
}

// Solves a x = b for the symmetric positive (semi-)definite a of size n in
// place by Cholesky; columns that are (nearly) dependent on earlier ones
// get 0.
static std::vector<double> SolveSymmetric(std::vector<double> a, std::vector<double> b, size_t n)
{
    // Dependence is judged relative to the largest diagonal entry: with a largest diagonal of 4,
    // any pivot at or below 4e-12 counts as dependent.
    double largest = 0;
    for (size_t i = 0; i < n; ++i)
        largest = std::max(largest, a[i * n + i]);
    const double floor = largest * 1e-12;
    std::vector<bool> dead(n, false);
    // Column-by-column Cholesky factor a = L L', kept in the lower triangle only. For a =
    // [[4,2],[2,2]], L = [[2,0],[1,1]].
    for (size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        // A dependent column is zeroed, so later columns' sums skip it and its unknown is fixed at
        // 0 in both substitutions.
        if (d <= floor) {
            dead[j] = true;
            for (size_t i = j; i < n; ++i)
                a[i * n + j] = 0;
            continue;
        }
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (size_t k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
    // Forward substitution L y = b. With the example above and b = (2,2), this gives y = (1,1).
    for (size_t i = 0; i < n; ++i) {
        if (dead[i]) {
            b[i] = 0;
            continue;
        }
        for (size_t k = 0; k < i; ++k)
            b[i] -= a[i * n + k] * b[k];
        b[i] /= a[i * n + i];
    }
    // Back substitution L' x = y reads L transposed (a[k*n+i]); the example gives x = (0,1), and a
    // x = (2,2) checks.
    for (size_t i = n; i-- > 0;) {
        if (dead[i]) {
            b[i] = 0;
            continue;
        }
        for (size_t k = i + 1; k < n; ++k)
            b[i] -= a[k * n + i] * b[k];
        b[i] /= a[i * n + i];
    }
    return b;
}

// Lawson and Hanson's non-negative least squares on the normal equations
// (gram = D'D, rhs = D'r): the x >= 0 that minimises |D x - r|.
static std::vector<double> NonNegativeLeastSquares(const std::vector<double>& gram, const std::vector<double>& rhs,
                                                   size_t n)
{
    std::vector<double> x(n, 0.0);
    std::vector<bool> free(n, false);
    // The stopping tolerance scales with the largest |rhs|. If rhs is all zero, no gain exceeds 0
    // and x stays all zero.
    double scale = 0;
    for (size_t i = 0; i < n; ++i)
        scale = std::max(scale, std::fabs(rhs[i]));
    const double tolerance = scale * 1e-10;
    // Solves for the free variables alone, the others held at 0.
    const auto solveFree = [&] {
        std::vector<size_t> at;
        for (size_t i = 0; i < n; ++i)
            if (free[i])
                at.push_back(i);
        const size_t m = at.size();
        std::vector<double> a(m * m), b(m);
        for (size_t i = 0; i < m; ++i) {
            b[i] = rhs[at[i]];
            for (size_t j = 0; j < m; ++j)
                a[i * m + j] = gram[at[i] * n + at[j]];
        }
        const std::vector<double> solved = SolveSymmetric(std::move(a), std::move(b), m);
        std::vector<double> z(n, 0.0);
        for (size_t i = 0; i < m; ++i)
            z[at[i]] = solved[i];
        return z;
    };
    // Each round frees one variable; 4n rounds bound the loop should it cycle.
    for (size_t round = 0; round < 4 * n; ++round) {
        // The variable whose increase lowers the error most.
        size_t best = n;
        double gain = tolerance;
        for (size_t i = 0; i < n; ++i) {
            if (free[i])
                continue;
            // g is entry i of D'r - D'D x, the negative gradient of half the squared error; g > 0
            // means raising x_i lowers the error.
            double g = rhs[i];
            for (size_t j = 0; j < n; ++j)
                g -= gram[i * n + j] * x[j];
            if (g > gain) {
                gain = g;
                best = i;
            }
        }
        if (best == n)
            break;
        free[best] = true;
        // Moves from x toward the unconstrained solution z, stopping where the first free variable
        // would drop below 0.
        for (size_t inner = 0; inner < 4 * n; ++inner) {
            const std::vector<double> z = solveFree();
            double step = 1.0;
            for (size_t i = 0; i < n; ++i) {
                if (free[i] && z[i] <= 0)
                    step = std::min(step, x[i] / (x[i] - z[i]));
            }
            for (size_t i = 0; i < n; ++i)
                x[i] += step * (z[i] - x[i]);
            // A full step means every free entry of z was positive, so x = z and this round is
            // done.
            if (step >= 1.0)
                break;
            for (size_t i = 0; i < n; ++i) {
                // Variables brought to (about) zero by the step leave the free set and are held at
                // 0; 1e-12 absorbs rounding.
                if (free[i] && x[i] <= 1e-12) {
                    free[i] = false;
                    x[i] = 0;
                }
            }
        }
    }
    return x;
}

// Area-weighted vertex normals without the smoothing of the exported
// normals: the turn an effect gives the normals is the difference of two
// of these (the row ripples the smoothing hides are in both and cancel),
// at a twentieth of the smoothing's cost.
static std::vector<float> PlainNormals(const std::vector<float>& points, const std::vector<uint32_t>& indices)
{
    std::vector<double> sum(points.size(), 0.0);
    // A triangle's cross product has twice its area as length, so summing unnormalised crosses
    // weights each face by area. Its direction follows the a, b, c winding.
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        const float* a = &points[size_t(indices[f]) * 3];
        const float* b = &points[size_t(indices[f + 1]) * 3];
        const float* c = &points[size_t(indices[f + 2]) * 3];
        const double u[3] = { double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2] };
        const double v[3] = { double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2] };
        const double n[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
        for (size_t k = 0; k < 3; ++k) {
            for (size_t corner = 0; corner < 3; ++corner)
                sum[size_t(indices[f + corner]) * 3 + k] += n[k];
        }
    }
    std::vector<float> normals(points.size(), 0.0f);
    // A vertex in no triangle, or only in degenerate ones, has a zero sum and keeps a zero normal.
    for (size_t i = 0; i + 2 < sum.size(); i += 3) {
        const double length = std::sqrt(sum[i] * sum[i] + sum[i + 1] * sum[i + 1] + sum[i + 2] * sum[i + 2]);
        if (length > 0) {
            for (size_t k = 0; k < 3; ++k)
                normals[i + k] = float(sum[i + k] / length);
        }
    }
    return normals;
}

bool CMorphTargets::Build(const C3DObject& object, const CExportMesh& mesh)
{
    *this = CMorphTargets {};
    const size_t vertices = mesh.VertexCount();
    // Fails before m_mesh is set, so a failed Build leaves AddPose doing nothing.
    if (object.BasePositions().GetSize() < vertices)
        return false;
    m_mesh = &mesh;
    m_object = &object;
    // Computed once from the base positions; FinishTarget subtracts it from each moved shape's
    // normals.
    m_plainNormals = PlainNormals(mesh.Positions(), mesh.Indices());
    const double scale = mesh.Scale();
    const size_t effects = size_t(C3DObject::kEffectCount);
    CAlignedArray<Vektor_3> deltas;
    for (size_t e = 0; e < effects; ++e) {
        Target target;
        target.name = EffectNames()[e];
        // Starts at zero, so an effect for which EffectDeltas reports nothing, or vertices past
        // the deltas it returns, get a zero delta.
        target.positions.assign(vertices * 3, 0.0f);
        // Unscaled object units in double precision, for the fit; positions gets the same delta
        // times mesh.Scale(), in metres.
        std::vector<double> exact(vertices * 3, 0.0);
        if (object.EffectDeltas(int(e), deltas)) {
            for (size_t i = 0; i < std::min(vertices, deltas.GetSize()); ++i) {
                const double d[3] = { deltas[i].x, deltas[i].y, deltas[i].z };
                for (size_t k = 0; k < 3; ++k) {
                    exact[i * 3 + k] = d[k];
                    target.positions[i * 3 + k] = float(d[k] * scale);
                }
            }
        }
        m_effectDeltas.push_back(std::move(exact));
        FinishTarget(target, mesh.Positions(), mesh.Indices());
        m_targets.push_back(std::move(target));
    }
    // The Gram matrix G[a][b] = da·db is symmetric, so only b >= a is summed and mirrored: 210 dot
    // products for 20 effects.
    m_gram.assign(effects * effects, 0.0);
    for (size_t a = 0; a < effects; ++a) {
        for (size_t b = a; b < effects; ++b) {
            double s = 0;
            const std::vector<double>& da = m_effectDeltas[a];
            const std::vector<double>& db = m_effectDeltas[b];
            for (size_t i = 0; i < da.size(); ++i)
                s += da[i] * db[i];
            m_gram[a * effects + b] = m_gram[b * effects + a] = s;
        }
    }
    return true;
}

// The normals' deltas (only where some normal turns noticeably) and the
// vertices that move at all.
void CMorphTargets::FinishTarget(Target& target, const std::vector<float>& basePositions,
                                 const std::vector<uint32_t>& indices)
{
    const size_t vertices = basePositions.size() / 3;
    // The target's shape: the base positions plus the delta, both in metres.
    std::vector<float> moved(basePositions);
    bool anyMoved = false;
    for (size_t i = 0; i < moved.size(); ++i) {
        moved[i] += target.positions[i];
        anyMoved = anyMoved || target.positions[i] != 0.0f;
    }
    // A target that moves nothing keeps empty normals and skips a PlainNormals pass.
    if (anyMoved) {
        std::vector<float> turned = PlainNormals(moved, indices);
        const std::vector<float>& normals = m_plainNormals;
        float largest = 0;
        for (size_t i = 0; i < turned.size(); ++i) {
            // Components turned by less than kNormalTolerance are zeroed. If all are zeroed,
            // normals stays empty and no vertex counts as moved by its normal alone.
            turned[i] -= normals[i];
            if (std::fabs(turned[i]) < kNormalTolerance)
                turned[i] = 0;
            largest = std::max(largest, std::fabs(turned[i]));
        }
        if (largest > 0)
            target.normals = std::move(turned);
    }
    target.moved.clear();
    // Lists each vertex with any non-zero position or normal component, in ascending order.
    for (size_t i = 0; i < vertices; ++i) {
        bool changes = false;
        for (size_t k = 0; k < 3; ++k) {
            changes = changes || target.positions[i * 3 + k] != 0.0f
                || (!target.normals.empty() && target.normals[i * 3 + k] != 0.0f);
        }
        if (changes)
            target.moved.push_back(uint32_t(i));
    }
}

void CMorphTargets::AddPose(int slot, const CAlignedArray<Vektor_3>& pose)
{
    // Without a successful Build no weights are stored, so Weights gives this pose all zeros.
    if (!m_mesh)
        return;
    const size_t effects = m_effectDeltas.size();
    const size_t vertices = m_mesh->VertexCount();
    // Offsets are taken from the object's base positions, in object units, the same units as
    // m_effectDeltas.
    const CAlignedArray<Vektor_3>& base = m_object->BasePositions();
    // Where the pose leaves each vertex, from where the mesh has it; a pose
    // of fewer vertices leaves the rest unmoved.
    std::vector<double> offset(vertices * 3, 0.0);
    for (size_t i = 0; i < std::min(vertices, pose.GetSize()); ++i) {
        offset[i * 3] = double(pose[i].x) - base[i].x;
        offset[i * 3 + 1] = double(pose[i].y) - base[i].y;
        offset[i * 3 + 2] = double(pose[i].z) - base[i].z;
    }
    // rhs = D'·offset; with m_gram = D'D these are the normal equations the fit solves.
    std::vector<double> rhs(effects, 0.0);
    for (size_t e = 0; e < effects; ++e) {
        double s = 0;
        for (size_t i = 0; i < offset.size(); ++i)
            s += m_effectDeltas[e][i] * offset[i];
        rhs[e] = s;
    }
    const std::vector<double> strength = NonNegativeLeastSquares(m_gram, rhs, effects);
    // Holds one weight per effect; targets added by earlier poses are covered by the padding below
    // or in Weights.
    std::vector<float> weights(strength.begin(), strength.end());

    // What the effects leave unexplained.
    const double scale = m_mesh->Scale();
    std::vector<double> rest(offset);
    double worst = 0;
    // The residual is offset minus the sum of strength × delta over the effects that were used.
    for (size_t e = 0; e < effects; ++e) {
        if (strength[e] == 0)
            continue;
        for (size_t i = 0; i < rest.size(); ++i)
            rest[i] -= strength[e] * m_effectDeltas[e][i];
    }
    // The residual is compared in metres. If Scale() were 0.001, a residual of 0.02 units would be
    // 2e-5 m, above the 1e-5 tolerance, and would get its own target.
    for (double r : rest)
        worst = std::max(worst, std::fabs(r) * scale);
    if (worst > kPoseTolerance) {
        Target target;
        target.name = "keyframe " + std::to_string(slot);
        target.positions.resize(rest.size());
        for (size_t i = 0; i < rest.size(); ++i)
            target.positions[i] = float(rest[i] * scale);
        FinishTarget(target, m_mesh->Positions(), m_mesh->Indices());
        // Zeroes the earlier targets, including other poses' keyframe targets, then gives the new
        // target weight 1 at its own index.
        weights.resize(m_targets.size(), 0.0f);
        weights.push_back(1.0f);
        m_targets.push_back(std::move(target));
    }
    m_weights.push_back(std::move(weights));
}

std::vector<float> CMorphTargets::Weights(size_t pose) const
{
    // An unknown pose gets all zeros; padding gives 0 to keyframe targets added after this pose
    // was fitted.
    std::vector<float> weights = pose < m_weights.size() ? m_weights[pose] : std::vector<float> {};
    weights.resize(m_targets.size(), 0.0f);
    return weights;
}
