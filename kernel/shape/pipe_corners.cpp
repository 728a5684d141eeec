#include "kernel/shape/pipe_corners.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/geometry/polyline_simplify.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Arcs a quarter wider than the tube leave the discrete rings room to follow
// one another.
constexpr double kRoom = 1.25;
// Turns nearer a full reversal than this have no arc.
constexpr double kStraightBack = 1e-6;
// Two turns close together become one only when it turns less than this.
constexpr double kMergedTurn = kPi * 17 / 18;

double Turn(const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 in = (b - a).Normalize(), out = (c - b).Normalize();
    return std::acos(std::max(-1.0, std::min(1.0, in.dotmultiple(out))));
}

// The point where the line through a towards b meets the line through d towards
// c, ahead of a and of d, when the two lines pass within gap of each other.
bool Meet(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d, double gap, Pnt3& at)
{
    const Pnt3 u = (b - a).Normalize(), v = (c - d).Normalize(), w = a - d;
    const double uv = u.dotmultiple(v), det = 1.0 - uv * uv;
    if (!(det > 1e-9))
        return false;
    const double s = (uv * v.dotmultiple(w) - u.dotmultiple(w)) / det;
    const double t = (v.dotmultiple(w) - uv * u.dotmultiple(w)) / det;
    if (!(s > 0.0) || !(t > 0.0))
        return false;
    const Pnt3 p = a + u * s, q = d + v * t;
    if (!((p - q).Magnitude() <= gap))
        return false;
    at = (p + q) * 0.5;
    return true;
}

std::vector<Pnt3> Straightened(const cvector<Pnt3>& line, double tol)
{
    const int n = int(line.size());
    cvector<bool> keep;
    for (int i = 0; i < n; ++i)
        keep.push_back(i == 0 || i == n - 1);
    SimplifyDP(line, 0, n - 1, keep, tol);
    std::vector<Pnt3> poly;
    for (int i = 0; i < n; ++i)
        if (keep[i])
            poly.push_back(line[i]);
    return poly;
}

} // namespace

cvector<Pnt3> RoundPipeCorners(const cvector<Pnt3>& line, double radius)
{
    const int n = int(line.size());
    if (n < 3 || !(radius > 0.0))
        return line;
    double length = 0.0;
    for (int i = 1; i < n; ++i)
        length += (line[i] - line[i - 1]).Magnitude();
    const double step = length / (n - 1);
    const double tol = 0.2 * radius, rho = kRoom * radius;

    std::vector<Pnt3> poly = Straightened(line, tol);
    auto tangent = [&](int i) {
        const double turn = Turn(poly[i - 1], poly[i], poly[i + 1]);
        return turn > kPi - kStraightBack ? 0.0 : rho * std::tan(0.5 * turn);
    };
    // A corner drawn as two turns a little apart: one turn where the edges
    // before and after them meet, unless together they turn too far back.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 1; i + 2 < int(poly.size()); ++i) {
            const double edge = (poly[i + 1] - poly[i]).Magnitude();
            if (tangent(i) + tangent(i + 1) <= edge)
                continue;
            // The two bends of a hairpin turn nearly straight back together, and
            // their edges meet far off if at all: they keep their own arcs.
            Pnt3 at;
            if (Turn(poly[i - 1], poly[i], poly[i + 1]) + Turn(poly[i], poly[i + 1], poly[i + 2]) > kMergedTurn ||
                !Meet(poly[i - 1], poly[i], poly[i + 1], poly[i + 2], tol, at) ||
                (at - poly[i]).Magnitude() > 4 * edge || (at - poly[i + 1]).Magnitude() > 4 * edge)
                continue;
            poly[i] = at;
            poly.erase(poly.begin() + i + 1);
            merged = true;
            break;
        }
    }

    const int m = int(poly.size());
    std::vector<double> t(m, 0.0);
    for (int i = 1; i + 1 < m; ++i)
        t[i] = tangent(i);
    // Arcs share an edge in proportion; the end edges keep a tenth for the tip.
    std::vector<double> fit(t);
    for (int i = 0; i + 1 < m; ++i) {
        const double edge = (poly[i + 1] - poly[i]).Magnitude();
        const double need = t[i] + t[i + 1];
        const double room = (i == 0 || i + 2 == m) ? 0.9 * edge : edge;
        if (need > room) {
            fit[i] = std::min(fit[i], t[i] * room / need);
            fit[i + 1] = std::min(fit[i + 1], t[i + 1] * room / need);
        }
    }

    std::vector<Pnt3> rounded;
    rounded.push_back(poly[0]);
    for (int i = 1; i + 1 < m; ++i) {
        const Pnt3 in = (poly[i] - poly[i - 1]).Normalize(), out = (poly[i + 1] - poly[i]).Normalize();
        const double turn = Turn(poly[i - 1], poly[i], poly[i + 1]);
        if (!(fit[i] > 0.0) || !(turn > 0.0)) {
            rounded.push_back(poly[i]);
            continue;
        }
        const double r = fit[i] / std::tan(0.5 * turn);
        const Pnt3 from = poly[i] - in * fit[i];
        const Pnt3 centre = from + (out - in * in.dotmultiple(out)).Normalize() * r;
        const Pnt3 u = from - centre, w = in * r;
        // Pieces no longer than the line's step, so that filling the straight
        // stretches below puts no sharper turn on the arc than it has.
        const double arcPieces = step > 0.0 ? r * turn / step : 1.0;
        const int pieces = std::max(1, int(std::ceil(std::max(turn / (kPi / 12), std::min(arcPieces, 1e4)))));
        for (int k = 0; k <= pieces; ++k) {
            const double a = turn * k / pieces;
            rounded.push_back(centre + u * std::cos(a) + w * std::sin(a));
        }
    }
    rounded.push_back(poly[m - 1]);

    // Long straight stretches get points at the line's old step again.
    cvector<Pnt3> out;
    out.push_back(rounded[0]);
    for (size_t i = 1; i < rounded.size(); ++i) {
        const Pnt3 a = rounded[i - 1], b = rounded[i];
        const int pieces = step > 0.0 ? std::max(1, int(std::ceil((b - a).Magnitude() / step - 1e-9))) : 1;
        for (int k = 1; k <= pieces; ++k)
            out.push_back(a + (b - a) * (double(k) / pieces));
    }
    return out;
}
