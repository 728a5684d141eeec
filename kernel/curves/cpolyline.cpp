/*
 * Finds where a flat polyline crosses itself, without comparing every segment with every other.
 * IsSelfIntersection cuts pts into chains with ChainEnd, skips pairs of chains whose boxes are
 * apart, and passes the remaining segment pairs to IsTwoSegLineIntersection. Each call rebuilds
 * chains and interpts from pts, so both are out of date once pts changes.
 */
#include "kernel/curves/cpolyline.h"

#include <algorithm>
#include <cmath>

namespace gomb {

CPolyLine::CPolyLine(cvector<Pnt2> points)
    : pts(points)
{
}

// Needs s + 1 to be a valid index, since the first step sets the direction. Equal neighbours do
// not end a chain: x values 0, 2, 2, 5, 4 from s = 0 end at index 3. A level first step counts as
// not increasing.
int CPolyLine::ChainEnd(int s, bool x, bool& increasing) const
{
    const int n = int(pts.size());
    auto c = [&](int i) { return x ? pts[i].x : pts[i].y; };
    increasing = c(s + 1) > c(s);
    int i = s + 1;
    while (i + 1 < n && (increasing ? c(i + 1) >= c(i) : c(i + 1) <= c(i)))
        ++i;
    return i;
}

bool CPolyLine::IsSelfIntersection()
{
    chains.clear();
    interpts.clear();
    const int n = int(pts.size());
    if (n < 2)
        return false;
    for (int s = 0; s < n - 1;) {
        bool incX = false, incY = false;
        const int endX = ChainEnd(s, true, incX);
        const int endY = ChainEnd(s, false, incY);
        _MonoChain c;
        // The direction that reaches further wins, x on a tie, which keeps the number of chains to
        // compare low.
        c.xmonotone = endX >= endY;
        c.increasing = c.xmonotone ? incX : incY;
        const int end = c.xmonotone ? endX : endY;
        c.minx = 1e6;
        c.miny = 1e6;
        c.maxx = -1e6;
        c.maxy = -1e6;
        for (int i = s; i <= end; ++i) {
            c.pts.push_back(pts[i]);
            c.idx.push_back(i);
            c.minx = std::min(c.minx, pts[i].x);
            c.miny = std::min(c.miny, pts[i].y);
            c.maxx = std::max(c.maxx, pts[i].x);
            c.maxy = std::max(c.maxy, pts[i].y);
        }
        chains.push_back(c);
        // The next chain starts on the last point of this one, so no segment is lost. ChainEnd
        // returns at least s + 1, so the loop always advances.
        s = end;
    }
    for (unsigned i = 0; i < chains.size(); ++i) {
        for (unsigned j = i + 1; j < chains.size(); ++j) {
            const _MonoChain& a = chains[i];
            const _MonoChain& b = chains[j];
            if (b.maxx < a.minx || b.maxy < a.miny || b.minx > a.maxx || b.miny > a.maxy)
                continue;
            // Only a chain and the one after it share a point by construction.
            const bool neighbours = j == i + 1;
            const int na = int(a.pts.size()) - 1, nb = int(b.pts.size()) - 1;
            for (int t = 0; t < na; ++t)
                for (int f = 0; f < nb; ++f) {
                    Pnt2 p;
                    if (!IsTwoSegLineIntersection(a.pts[t], a.pts[t + 1], b.pts[f], b.pts[f + 1], p))
                        continue;
                    // The last segment of a chain and the first of the next meet at their common
                    // point, which the test reports as a hit.
                    if (neighbours && t == na - 1 && f == 0)
                        continue;
                    _SelfInterPoint r;
                    r.seg1 = a.idx[t];
                    r.seg2 = b.idx[f];
                    r.pt = p;
                    interpts.push_back(r);
                }
        }
    }
    return interpts.size() > 0;
}

// Solves a + t * r = c + u * s and needs both t and u within 0 to 1. For (0,0)-(4,0) and
// (1,-1)-(1,1), den is 8, t is 0.25 and u is 0.5, so out is (1,0). When the answer is false, out
// is left unchanged.
bool CPolyLine::IsTwoSegLineIntersection(Pnt2 a, Pnt2 b, Pnt2 c, Pnt2 d, Pnt2& out)
{
    const Pnt2 r(b.x - a.x, b.y - a.y);
    const Pnt2 s(d.x - c.x, d.y - c.y);
    const double den = r.x * s.y - r.y * s.x;
    if (std::fabs(den) < 1e-6)
        return false;
    const double t = (s.x * (a.y - c.y) - s.y * (a.x - c.x)) / den;
    if (t < 0 || t > 1)
        return false;
    const double u = (r.x * (a.y - c.y) - r.y * (a.x - c.x)) / den;
    if (u < 0 || u > 1)
        return false;
    out = Pnt2(a.x + t * r.x, a.y + t * r.y);
    return true;
}

} // namespace gomb
