// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CCrownArc.h"

#include <algorithm>
#include <cmath>

namespace {

// Least squares of row = a·column² + b·column + c over the points; false
// when the points do not fix the three (fewer than three columns).
bool FitParabola(const std::vector<double>& columns, const std::vector<double>& rows, double& a, double& b, double& c)
{
    double m[3][4] = {};
    for (size_t i = 0; i < columns.size(); ++i) {
        const double v[3] = { columns[i] * columns[i], columns[i], 1 };
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                m[r][k] += v[r] * v[k];
            m[r][3] += v[r] * rows[i];
        }
    }
    // Gauss-Jordan with partial pivoting.
    for (int i = 0; i < 3; ++i) {
        int pivot = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i]))
                pivot = r;
        std::swap(m[i], m[pivot]);
        if (std::fabs(m[i][i]) < 1e-9)
            return false;
        for (int r = 0; r < 3; ++r) {
            if (r == i)
                continue;
            const double f = m[r][i] / m[i][i];
            for (int k = 0; k < 4; ++k)
                m[r][k] -= f * m[i][k];
        }
    }
    a = m[0][3] / m[0][0];
    b = m[1][3] / m[1][1];
    c = m[2][3] / m[2][2];
    return true;
}

} // namespace

void CCrownArc::Mend(std::vector<int>& lower, std::vector<int>& upper, std::vector<int>& shift, int centre)
{
    const int rows = int(std::min({ lower.size(), upper.size(), shift.size() }));
    int top = 0;
    while (top < rows && !lower[size_t(top)] && !upper[size_t(top)])
        ++top;
    if (top >= rows)
        return;
    // The row's ends as pixel edges, at the row's middle.
    auto ends = [&](int y, double& from, double& to) {
        const double middle = double(centre + shift[size_t(y)]);
        from = middle - lower[size_t(y)];
        to = middle + upper[size_t(y)];
    };
    std::vector<double> columns, heights;
    for (int y = top; y < std::min(rows, top + kFitRows); ++y) {
        if (!lower[size_t(y)] && !upper[size_t(y)])
            continue;
        double from, to;
        ends(y, from, to);
        for (const double x : { from, to }) {
            columns.push_back(x);
            heights.push_back(y + 0.5);
        }
    }
    double a, b, c;
    // Opening downward in the picture (rows grow downward): a > 0.
    if (!FitParabola(columns, heights, a, b, c) || a <= 0)
        return;
    const double apex = -b / (2 * a);
    for (int y = top; y < std::min(rows, top + kMendRows); ++y) {
        if (!lower[size_t(y)] && !upper[size_t(y)])
            continue;
        const double disc = b * b - 4 * a * (c - (y + 0.5));
        if (disc <= 0) {
            // Head above the arc: a tuft of a ragged edge; the crown's
            // point belongs over the apex, not over the tuft.
            const int half = std::max(1, (lower[size_t(y)] + upper[size_t(y)]) / 2);
            lower[size_t(y)] = upper[size_t(y)] = half;
            shift[size_t(y)] = int(std::lround(apex)) - centre;
            continue;
        }
        const double x0 = (-b - std::sqrt(disc)) / (2 * a), x1 = (-b + std::sqrt(disc)) / (2 * a);
        if (x0 >= centre || x1 <= centre)
            continue;
        double from, to;
        ends(y, from, to);
        if (shift[size_t(y)] == 0 && std::fabs(from - x0) <= kTolerance && std::fabs(to - x1) <= kTolerance)
            continue;
        lower[size_t(y)] = int(std::lround(centre - x0));
        upper[size_t(y)] = int(std::lround(x1 - centre));
        shift[size_t(y)] = 0;
    }
}
