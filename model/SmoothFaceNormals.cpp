// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SmoothFaceNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "model/ShareSeamNormals.h"

namespace {

double Dot(const Vektor_3& a, const Vektor_3& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }

bool Finite(const Vektor_3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

void SmoothFaceNormals(const std::vector<Vektor_3>& positions, const std::vector<std::array<uint32_t, 3>>& corners,
    std::vector<Vektor_3>& normals, int passes)
{
    constexpr double kCreaseDegrees = 70;
    const size_t faces = corners.size();
    if (normals.size() != faces || faces == 0 || passes <= 0)
        return;
    const double least = std::cos(kCreaseDegrees * 3.14159265358979 / 180);
    const size_t count = positions.size();
    auto usable = [&](size_t f) {
        const auto& c = corners[f];
        return c[0] < count && c[1] < count && c[2] < count;
    };

    // Areas (doubled), and what counts as next to none.
    std::vector<double> area(faces, 0.0);
    double total = 0;
    size_t counted = 0;
    for (size_t f = 0; f < faces; ++f) {
        if (!usable(f))
            continue;
        const Vektor_3& a = positions[corners[f][0]];
        const Vektor_3& b = positions[corners[f][1]];
        const Vektor_3& c = positions[corners[f][2]];
        const double u[3] = { double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z };
        const double v[3] = { double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z };
        const double n[3] = { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
        const double doubled = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        area[f] = Finite(normals[f]) && std::isfinite(doubled) ? doubled : 0.0;
        total += area[f];
        ++counted;
    }
    if (counted == 0)
        return;
    const double sliver = total / double(counted) * 1e-2;

    // The triangles around each position, then each triangle's neighbours:
    // those sharing a corner with it whose surfaces meet gently.
    const std::vector<size_t> group = SamePositionGroups(positions);
    std::vector<size_t> start(count + 1, 0);
    for (size_t f = 0; f < faces; ++f)
        if (usable(f))
            for (uint32_t c : corners[f])
                ++start[group[c] + 1];
    for (size_t i = 0; i < count; ++i)
        start[i + 1] += start[i];
    std::vector<size_t> fill(start.begin(), start.end() - 1), atPosition(start[count]);
    for (size_t f = 0; f < faces; ++f)
        if (usable(f))
            for (uint32_t c : corners[f])
                atPosition[fill[group[c]]++] = f;
    // One flat list (not a list per triangle: ten thousand small blocks
    // would stay with the heap after the work is done).
    std::vector<size_t> aroundStart(faces + 1, 0);
    std::vector<uint32_t> around;
    around.reserve(faces * 12);
    // A triangle met again through another corner is taken once: seen
    // holds the triangle whose list last took it. Each list is sorted so
    // the sums below add in the same order whatever the corners' order.
    std::vector<uint32_t> seen(faces, UINT32_MAX);
    for (size_t f = 0; f < faces; ++f) {
        aroundStart[f] = around.size();
        if (!usable(f))
            continue;
        seen[f] = uint32_t(f);
        for (uint32_t c : corners[f]) {
            const size_t g = group[c];
            for (size_t k = start[g]; k < start[g + 1]; ++k) {
                const size_t other = atPosition[k];
                if (seen[other] == f)
                    continue;
                seen[other] = uint32_t(f);
                const bool thin = area[f] <= sliver || area[other] <= sliver;
                if (thin || Dot(normals[f], normals[other]) >= least)
                    around.push_back(uint32_t(other));
            }
        }
        std::sort(around.begin() + std::ptrdiff_t(aroundStart[f]), around.end());
    }
    aroundStart[faces] = around.size();

    // Each pass sets a triangle's normal to the area-weighted mean of its
    // own and its neighbours'; the weighted normals are worked out once a pass.
    std::vector<Vektor_3> next(normals);
    std::vector<std::array<double, 3>> weighted(faces);
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t f = 0; f < faces; ++f) {
            // No area also stands for a normal that is not a number.
            const double a = area[f];
            weighted[f] = a > 0 ? std::array<double, 3> { a * normals[f].x, a * normals[f].y, a * normals[f].z }
                                : std::array<double, 3> { 0, 0, 0 };
        }
        for (size_t f = 0; f < faces; ++f) {
            if (!usable(f) || aroundStart[f] == aroundStart[f + 1])
                continue;
            double sum[3] = { weighted[f][0], weighted[f][1], weighted[f][2] };
            for (size_t k = aroundStart[f]; k < aroundStart[f + 1]; ++k) {
                const std::array<double, 3>& w = weighted[around[k]];
                sum[0] += w[0];
                sum[1] += w[1];
                sum[2] += w[2];
            }
            const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            if (length > 0 && std::isfinite(length))
                next[f] = { float(sum[0] / length), float(sum[1] / length), float(sum[2] / length) };
        }
        normals.swap(next);
        next = normals;
    }
}
