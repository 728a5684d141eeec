/*
 * Reduces the number of points in a polyline and adjusts the control points of a spline.
 * SimplifyPolyLine thins by distance, marks both ends as kept, lets SimplifyDP mark the points
 * between them and collects what is marked, starting over with a smaller tolerance while the
 * result is too short. SimplifyALine instead walks the points once and decides from the angle and
 * distance to the last point kept. EliminateRuffleOfSpline works on control points that also occur
 * in a denser polyline.
 */
#include "kernel/geometry/polyline_simplify.h"

#include <cmath>
#include <utility>

#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/loop_resampling.h"
#include "kernel/geometry/plane_vec.h"

using gomb::cvector;
using gomb::Pnt3;
using geomx::Dist;
using geomx::Dist2;

namespace {

Pnt3 Last(const cvector<Pnt3>& v) { return v[int(v.size()) - 1]; }

// Squared distance from p to the segment ab, clamped to its ends.
double SegmentDist2(const Pnt3& p, const Pnt3& a, const Pnt3& b)
{
    const Pnt3 d = b - a;
    const double m = d.SquareMagnitude();
    if (m == 0)
        return Dist2(p, a);
    // Position of the foot of p along ab, 0 at a and 1 at b; the check above keeps m from being a
    // zero divisor.
    const double t = geomx::Dot(p - a, d) / m;
    if (t <= 0)
        return Dist2(p, a);
    if (t >= 1)
        return Dist2(p, b);
    return Dist2(p, a + d * t);
}

} // namespace

void SimplifyPolyLine(const cvector<Pnt3>& in, cvector<Pnt3>& out, double tol)
{
    const int n = int(in.size());
    if (n == 0)
        return;
    if (n <= 2) {
        out.push_back(in[0]);
        out.push_back(in[n - 1]);
        return;
    }
    double t = tol;
    // A smaller t keeps more points, so each retry has a better chance of more than 3. The tenth
    // attempt works with 0.8^9, about 0.13, of tol.
    for (int attempt = 0; attempt < 10; ++attempt, t *= 0.8) {
        cvector<Pnt3> work;
        work.push_back(in[0]);
        for (int i = 1; i + 1 < n; ++i)
            if (Dist2(in[i], Last(work)) >= t * t)
                work.push_back(in[i]);
        // The end point has to stay, so a kept point closer than t to it gives way. The size check
        // protects the first point.
        if (Dist(in[n - 1], Last(work)) < t && work.size() > 1)
            work.pop_back();
        work.push_back(in[n - 1]);

        const int last = int(work.size()) - 1;
        cvector<bool> flags(unsigned(work.size()), false);
        flags[0] = true;
        flags[last] = true;
        SimplifyDP(work, 0, last, flags, t);
        for (int i = 0; i <= last; ++i)
            if (flags[i])
                out.push_back(work[i]);
        if (out.size() > 3)
            return;
        out.clear();
    }
    MakePolyline(in, out, 3);
}

void SimplifyDP(const cvector<Pnt3>& pts, int first, int last, cvector<bool>& keep, double tol)
{
    if (first < 0 || last >= int(pts.size()) || last >= int(keep.size()))
        return;
    const double tol2 = tol * tol;
    // Ranges still to split; each is independent of the others.
    cvector<std::pair<int, int>> ranges;
    ranges.push_back(std::make_pair(first, last));
    while (!ranges.empty()) {
        const std::pair<int, int> r = ranges[int(ranges.size()) - 1];
        ranges.pop_back();
        const int a = r.first, b = r.second;
        if (a + 1 >= b)
            continue;
        int k = -1;
        double best = -1;
        for (int i = a + 1; i < b; ++i) {
            const double d = SegmentDist2(pts[i], pts[a], pts[b]);
            // Squared distances are never negative, so the starting value -1 lets the first point
            // in; on a tie the later point wins.
            if (d >= best) {
                best = d;
                k = i;
            }
        }
        // One farthest point within tol clears the whole range. With tol 1 and (0,0), (1,0),
        // (2,3), (3,0), the point (2,3) has 9 and is kept; then (1,0) has 9/13 against the segment
        // to (2,3) and is dropped.
        if (best <= tol2)
            continue;
        keep[k] = true;
        ranges.push_back(std::make_pair(a, k));
        ranges.push_back(std::make_pair(k, b));
    }
}

void AddNewCtrlPtToSimplefyLine(const cvector<Pnt3>&, cvector<Pnt3>&, double) {}

void SimplifyALine(cvector<bool>& flags, const cvector<Pnt3>& pts, cvector<Pnt3>& out, double angleTol, double step,
                   double)
{
    // out is emptied before pts is read, so the two must be different lists.
    out.clear();
    const int n = int(pts.size());
    if (n < 3) {
        out = pts;
        return;
    }
    auto flagged = [&](int i) { return i < int(flags.size()) && flags[i]; };
    double half = 0;
    for (int i = 0; i + 1 < n; ++i)
        half += Dist(pts[i], pts[i + 1]);
    half /= 2;

    cvector<Pnt3> pending;
    bool haveSaved = false;
    Pnt3 saved;
    for (int i = 0; i < n; ++i) {
        if (i == 0 || i == n - 1 || !flagged(i)) {
            // An unflagged point landing within step / 5 of the last kept one replaces it, but
            // only if that one coincides with a flagged point met so far; two unflagged neighbours
            // both stay.
            if (!flagged(i) && !out.empty() && Dist(pts[i], Last(out)) < step / 5) {
                const Pnt3 q = Last(out);
                for (int j = 0; j <= i; ++j)
                    if (flagged(j) && Dist(q, pts[j]) <= 0.001) {
                        out.pop_back();
                        break;
                    }
            }
            out.push_back(pts[i]);
            continue;
        }
        if (Dist(pts[i], pts[i + 1]) < 0.001)
            continue;
        const Pnt3 Q = Last(out);
        // Both vectors start at pts[i]: they point opposite ways where the line runs straight on
        // and close up at a sharp corner. pts[i + 1] exists because the last point was handled
        // above.
        const double alpha = GetAngleOf2Vector(Q - pts[i], pts[i + 1] - pts[i]);
        if (alpha >= angleTol) {
            pending.push_back(pts[i]);
            const double d = Dist(Last(pending), Q);
            // A point held back is left out for good unless it is itself far from Q: with step 2,
            // more than 10 away, or more than half the total length.
            if (d > 5 * step || d > half) {
                out.push_back(Last(pending));
                pending.clear();
            }
        } else if (Dist(pts[i], Q) >= step || out.size() < 2) {
            out.push_back(pts[i]);
            pending.clear();
            haveSaved = false;
        } else {
            const Pnt3 before = out[int(out.size()) - 2];
            const double beta = GetAngleOf2Vector(before - Q, pts[i] - Q);
            // The angle at Q is the wider one, so pts[i] takes its place. The first point replaced
            // in a run is remembered and put back once the run has moved more than 1.5 steps from
            // it.
            if (beta > alpha) {
                if (!haveSaved) {
                    saved = Q;
                    haveSaved = true;
                }
                out.pop_back();
                if (Dist(saved, pts[i]) > 1.5 * step) {
                    out.push_back(saved);
                    haveSaved = false;
                }
                out.push_back(pts[i]);
                pending.clear();
            }
        }
    }
}

void EliminateRuffleOfSpline(const cvector<Pnt3>& dense, cvector<Pnt3>& ctrl, double angleTol)
{
    const int m = int(ctrl.size());
    if (dense.size() <= 2 || m <= 2)
        return;
    // Compares coordinates exactly: a control point that is not an identical copy of a dense point
    // is not found, and its corner stays as it is.
    auto find = [&](const Pnt3& p, int from) {
        for (int k = from; k < int(dense.size()); ++k)
            if (dense[k].x == p.x && dense[k].y == p.y && dense[k].z == p.z)
                return k;
        return -1;
    };
    for (int i = 0; i + 1 < m; ++i) {
        const Pnt3 a = ctrl[i], b = ctrl[i + 1];
        Pnt3 c;
        if (i + 2 < m)
            c = ctrl[i + 2];
        else if (Dist(ctrl[0], ctrl[m - 1]) < 1e-6)
            c = ctrl[1];
        else
            break;
        if (GetAngleOf2Vector(a - b, c - b) < angleTol)
            continue;
        const double ab = Dist(a, b), cb = Dist(c, b);
        // r = |a - b| / |c - b|; a zero |c - b| counts as a very large ratio.
        const bool longBefore = cb == 0 ? ab > 0 : ab / cb >= 5;
        const bool noBefore = ab == 0;
        if (!longBefore && !noBefore)
            continue;
        const Pnt3 from = longBefore ? a : b, to = longBefore ? b : c;
        const int p0 = find(from, 0);
        if (p0 < 0)
            continue;
        // Searching behind p0 makes the range run forwards; if to does not occur later in dense,
        // the corner is left alone.
        const int p1 = find(to, p0 + 1);
        if (p1 < 0)
            continue;
        int best = -1;
        double bestDist = -1;
        for (int k = p0 + 1; k < p1; ++k) {
            const double d = GetDistOfPntToLn(dense[k], from, to);
            if (d > bestDist) {
                bestDist = d;
                best = k;
            }
        }
        if (best >= 0)
            ctrl[i + 1] = dense[best];
    }
}
