#include "kernel/geometry/flat_sides.h"

#include <algorithm>

#include "kernel/geometry/exact_orientation.h"

namespace gomb {

namespace {

// Along one line: the stretches p q and u w overlap (compared along the axis
// the line is not constant on).
bool Overlap(const Pnt3& p, const Pnt3& q, const Pnt3& u, const Pnt3& w)
{
    const bool alongX = std::max(p.x, q.x) > std::min(p.x, q.x);
    auto t = [alongX](const Pnt3& v) { return alongX ? v.x : v.y; };
    return std::max(t(p), t(q)) >= std::min(t(u), t(w)) && std::max(t(u), t(w)) >= std::min(t(p), t(q));
}

} // namespace

bool FlatSidesApart(const std::vector<Pnt3>& p, const std::vector<std::pair<int, int>>& sides)
{
    const int np = static_cast<int>(p.size()), ns = static_cast<int>(sides.size());
    std::vector<int> order(static_cast<size_t>(np));
    for (int i = 0; i < np; ++i)
        order[i] = i;
    auto less = [&p](int a, int b) { return p[a].x < p[b].x || (p[a].x == p[b].x && p[a].y < p[b].y); };
    std::sort(order.begin(), order.end(), less);
    for (int i = 1; i < np; ++i)
        if (!less(order[i - 1], order[i]))
            return false;

    // Sides by their least x: each is tested against those that start before
    // it ends.
    auto lo = [&](int s) { return std::min(p[sides[s].first].x, p[sides[s].second].x); };
    auto hi = [&](int s) { return std::max(p[sides[s].first].x, p[sides[s].second].x); };
    std::vector<int> byX(static_cast<size_t>(ns));
    for (int s = 0; s < ns; ++s)
        byX[s] = s;
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return lo(a) < lo(b); });
    for (int i = 0; i < ns; ++i) {
        const int a = sides[byX[i]].first, b = sides[byX[i]].second;
        if (a == b)
            return false;
        for (int j = i + 1; j < ns && lo(byX[j]) <= hi(byX[i]); ++j) {
            const int c = sides[byX[j]].first, d = sides[byX[j]].second;
            const int shared = int(a == c || a == d) + int(b == c || b == d);
            if (shared == 2)
                return false;
            const int s1 = ExactOrient2d(p[a], p[b], p[c], 2), s2 = ExactOrient2d(p[a], p[b], p[d], 2);
            if (shared == 1) {
                // Sides from one end meet again only along one line, on the
                // same side of that end.
                const int at = a == c || a == d ? a : b, far = at == a ? b : a, other = c == at ? d : c;
                if (s1 == 0 && s2 == 0 && (p[far] - p[at]).dotmultiple(p[other] - p[at]) > 0)
                    return false;
                continue;
            }
            if (s1 * s2 > 0)
                continue;
            const int s3 = ExactOrient2d(p[c], p[d], p[a], 2), s4 = ExactOrient2d(p[c], p[d], p[b], 2);
            if (s3 * s4 > 0)
                continue;
            if (s1 == 0 && s2 == 0 && !Overlap(p[a], p[b], p[c], p[d]))
                continue;
            return false;
        }
    }
    return true;
}

} // namespace gomb
