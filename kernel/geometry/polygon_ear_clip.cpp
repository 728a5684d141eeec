/*
 * Splits a polygon in space into triangles of corner indices by cutting off ears. The corners are
 * flattened onto a coordinate plane and linked into a ring, from which one corner at a time is
 * removed until three remain. Ear tests draw on budget, which belongs to the caller and is not
 * refilled here; once it drops below zero the result is false and triangles stays as it was.
 */
#include "kernel/geometry/polygon_ear_clip.h"

#include <cmath>

namespace {

struct P2 {
    double x, y;
};

double Cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

void Fan(int n, std::vector<std::array<int, 3>>& triangles)
{
    for (int i = 1; i + 1 < n; ++i)
        triangles.push_back(std::array<int, 3> {0, i, i + 1});
}

} // namespace

bool EarClipPolygon(const std::vector<gomb::Pnt3>& corners, std::vector<std::array<int, 3>>& triangles,
    long long& budget)
{
    const int n = int(corners.size());
    if (n < 3)
        return true;
    if (n == 3) {
        triangles.push_back(std::array<int, 3> {0, 1, 2});
        return true;
    }
    // Newell's normal; the polygon is seen along its largest component.
    double nx = 0, ny = 0, nz = 0;
    // For the unit square (0, 0), (1, 0), (1, 1), (0, 1) at z = 0, nz sums to 2, twice the area,
    // and nx and ny stay 0.
    for (int i = 0; i < n; ++i) {
        const gomb::Pnt3& a = corners[std::size_t(i)];
        const gomb::Pnt3& b = corners[std::size_t((i + 1) % n)];
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    std::vector<P2> p(std::size_t(n), P2 {0, 0});
    // Dropping the largest component's axis keeps the flat polygon from collapsing to a line. The
    // pairs are cyclic, (x, y), (y, z), (z, x), so the sign of the area follows that component.
    for (int i = 0; i < n; ++i) {
        const gomb::Pnt3& c = corners[std::size_t(i)];
        if (az >= ax && az >= ay)
            p[std::size_t(i)] = {c.x, c.y};
        else if (ax >= ay)
            p[std::size_t(i)] = {c.y, c.z};
        else
            p[std::size_t(i)] = {c.z, c.x};
    }
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += Cross(P2 {0, 0}, p[std::size_t(i)], p[std::size_t((i + 1) % n)]);
    // A zero or non-finite area gives no orientation to judge corners by, so the fan supplies the
    // n - 2 triangles.
    if (!(area != 0) || !std::isfinite(area)) {
        Fan(n, triangles);
        return true;
    }
    const double turn = area > 0 ? 1 : -1;

    const std::size_t count = std::size_t(n);
    std::vector<int> prev(count), next(count);
    for (int i = 0; i < n; ++i) {
        prev[std::size_t(i)] = (i + n - 1) % n;
        next[std::size_t(i)] = (i + 1) % n;
    }
    // The test is strict: a straight corner gives 0 and counts as reflex.
    auto convex = [&](int i) {
        return turn * Cross(p[std::size_t(prev[std::size_t(i)])], p[std::size_t(i)], p[std::size_t(next[std::size_t(i)])])
            > 0;
    };
    // Corners bending inwards: only they can lie inside an ear. A cut never makes
    // a convex corner reflex, so the list only loses members.
    std::vector<char> reflex(count, 0), gone(count, 0);
    // Entries are not erased when a corner is cut or turns convex; isEar skips them by the gone
    // and reflex flags.
    std::vector<int> reflexList;
    for (int i = 0; i < n; ++i)
        if (!convex(i)) {
            reflex[std::size_t(i)] = 1;
            reflexList.push_back(i);
        }
    auto inside = [&](const P2& q, const P2& a, const P2& b, const P2& c) {
        return turn * Cross(a, b, q) >= 0 && turn * Cross(b, c, q) >= 0 && turn * Cross(c, a, q) >= 0;
    };
    // The edges count as inside, so a repeated point lying on an ear's corner would block that ear
    // without this check.
    auto same = [](const P2& a, const P2& b) { return a.x == b.x && a.y == b.y; };
    auto isEar = [&](int i) {
        if (reflex[std::size_t(i)])
            return false;
        const int a = prev[std::size_t(i)], c = next[std::size_t(i)];
        const P2 &pa = p[std::size_t(a)], &pb = p[std::size_t(i)], &pc = p[std::size_t(c)];
        // Charged for the whole list up front, even if the scan stops early.
        budget -= (long long)reflexList.size() + 1;
        for (int j : reflexList) {
            if (gone[std::size_t(j)] || !reflex[std::size_t(j)] || j == a || j == c)
                continue;
            const P2& q = p[std::size_t(j)];
            if (!same(q, pa) && !same(q, pb) && !same(q, pc) && inside(q, pa, pb, pc))
                return false;
        }
        return true;
    };

    std::vector<std::array<int, 3>> made;
    made.reserve(std::size_t(n - 2));
    // Starting at corner 1 cuts a convex polygon into the fan from corner 0.
    int cur = 1, left = n, misses = 0;
    while (left > 3) {
        if (budget < 0)
            return false;
        const bool ear = isEar(cur);
        // After a full round without an ear, the corner is cut anyway, so the loop always
        // advances: with left = 5, the fifth miss in a row falls through.
        if (!ear && ++misses < left) {
            cur = next[std::size_t(cur)];
            continue;
        }
        const int a = prev[std::size_t(cur)], c = next[std::size_t(cur)];
        made.push_back(std::array<int, 3> {a, cur, c});
        gone[std::size_t(cur)] = 1;
        next[std::size_t(a)] = c;
        prev[std::size_t(c)] = a;
        --left;
        misses = 0;
        // A cut changes the angles at its two neighbours only.
        for (int k : {a, c})
            if (reflex[std::size_t(k)] && convex(k))
                reflex[std::size_t(k)] = 0;
        // In a convex pentagon this gives (0, 1, 2), (0, 2, 3) and finally (0, 3, 4).
        cur = c;
    }
    // The last ear test may have overdrawn the budget after the check in the loop.
    if (budget < 0)
        return false;
    made.push_back(std::array<int, 3> {prev[std::size_t(cur)], cur, next[std::size_t(cur)]});
    triangles.insert(triangles.end(), made.begin(), made.end());
    return true;
}
