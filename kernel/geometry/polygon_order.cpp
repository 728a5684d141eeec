/*
 * Turns loose points into ordered outlines and settles which way an outline runs. Loose points are
 * sorted and split at the line from the first to the last one; the hull step takes the two
 * resulting chains, the upper running left to right and the lower right to left. The orientation
 * functions share one test at the rightmost vertex, and those that change a polygon reverse it in
 * place.
 */
#include "kernel/geometry/polygon_order.h"

#include <utility>

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

void GetPolygonFromDiscretePoints(cvector<Pnt3>& pts, cvector<Pnt3>& upper, cvector<Pnt3>& lower,
                                  cvector<Pnt3>& polygon)
{
    const int n = int(pts.size());
    if (n == 0)
        return;

    // Insertion by x, equal x ordered by y.
    cvector<int> order;
    for (int i = 0; i < n; ++i) {
        const Pnt3& p = pts[i];
        int at = int(order.size());
        for (int j = 0; j < int(order.size()); ++j) {
            const Pnt3& q = pts[order[j]];
            if (q.x < p.x)
                continue;
            if (q.x > p.x)
                at = j;
            else
                at = p.y < q.y ? j : j + 1;
            break;
        }
        if (at >= int(order.size()))
            order.push_back(i);
        else
            order.insert(order.begin() + at, i);
    }
    cvector<Pnt3> sorted;
    sorted.reserve(n);
    for (int j = 0; j < n; ++j)
        sorted.push_back(pts[order[j]]);
    pts = sorted;

    const Pnt3 A = pts[0], B = pts[n - 1];
    cvector<Pnt3> up, down;
    up.push_back(A);
    for (int i = 1; i < n; ++i) {
        const Pnt3& X = pts[i];
        // Cross product of X - A and X - B, positive above AB: A (0,0), B (4,0), X (2,1) gives 1·2
        // + 2·1 = 4. For X = B it is zero, so B enters neither chain here and is added after the
        // loop.
        const double s = (X.y - B.y) * (X.x - A.x) - (X.x - B.x) * (X.y - A.y);
        if (s > 0)
            up.push_back(X);
        else if (s < 0)
            down.push_back(X);
    }
    if (n > 1)
        up.push_back(B);

    for (const Pnt3& p : up) {
        upper.push_back(p);
        polygon.push_back(p);
    }
    // down was filled from left to right; walking it backwards makes polygon run over the top from
    // A to B and return below, without repeating A.
    for (int i = int(down.size()) - 1; i >= 0; --i) {
        lower.push_back(down[i]);
        polygon.push_back(down[i]);
    }
}

namespace {

// Flags the inward corners of one chain and appends the others to hull.
void HullChain(const cvector<Pnt3>& c, cvector<Pnt3>& hull)
{
    const int n = int(c.size());
    cvector<bool> gone(unsigned(n), false);
    for (int i = 0; i + 2 < n; ++i) {
        const Pnt3 &P = c[i], &M = c[i + 1], &N = c[i + 2];
        // Negative where M lies to the right of the way from P to N, which is inwards for both
        // chains because the lower one runs backwards. P (0,0), M (2,1), N (4,4) gives -3·2 + 2·1
        // = -4, so M goes.
        if ((M.y - N.y) * (M.x - P.x) - (M.x - N.x) * (M.y - P.y) >= 0)
            continue;
        gone[i + 1] = true;
        // With M gone, earlier corners may bend inwards as seen from N, so they are tested again
        // until one holds. k stops at 1, which keeps the first point.
        for (int k = i; k >= 1; --k) {
            if (gone[k])
                continue;
            const Pnt3 &K = c[k], &Kp = c[k - 1];
            if ((K.y - N.y) * (K.x - Kp.x) - (K.x - N.x) * (K.y - Kp.y) <= 0)
                gone[k] = true;
            else
                break;
        }
    }
    for (int i = 0; i < n; ++i)
        if (!gone[i])
            hull.push_back(c[i]);
}

// Index of the first vertex with the greatest x.
int RightmostVertex(const cvector<Pnt2>& poly)
{
    int best = 0;
    double bx = -1e8;
    for (int i = 0; i < int(poly.size()); ++i)
        if (poly[i].x > bx) {
            bx = poly[i].x;
            best = i;
        }
    return best;
}

// Counter-clockwise test at the rightmost vertex. With skipNear the neighbours are
// the nearest vertices farther than 0.001 from it, else the immediate ones.
bool IsCounterClockwise(const cvector<Pnt2>& poly, bool skipNear)
{
    const int n = int(poly.size());
    const int a = RightmostVertex(poly);
    // Needs at least one vertex; the callers turn empty lists away first.
    const Pnt2& A = poly[a];
    auto far = [&](int idx) {
        double dx = poly[idx].x - A.x, dy = poly[idx].y - A.y;
        return dx * dx + dy * dy > 0.001 * 0.001;
    };
    int p = (a - 1 + n) % n, q = (a + 1) % n;
    if (skipNear) {
        // At most n - 1 steps: if no vertex is far enough, p arrives at A itself, the product
        // below is zero and the polygon counts as clockwise.
        for (int k = 0; k < n - 1 && !far(p); ++k)
            p = (p - 1 + n) % n;
        for (int k = 0; k < n - 1 && !far(q); ++k)
            q = (q + 1) % n;
    }
    const Pnt2 &P = poly[p], &N = poly[q];
    // The corner at an extreme vertex of a simple polygon is convex, so this one turn gives the
    // direction of the whole. Square (0,0), (1,0), (1,1), (0,1): A is (1,0) and 0·0 - 1·(-1) = 1,
    // counter-clockwise.
    return (N.x - A.x) * (P.y - A.y) - (N.y - A.y) * (P.x - A.x) > 0;
}

void Reverse(cvector<Pnt2>& poly)
{
    for (int i = 0, j = int(poly.size()) - 1; i < j; ++i, --j)
        std::swap(poly[i], poly[j]);
}

} // namespace

void GetConvexHullFormPolygon(cvector<Pnt3>& upper, cvector<Pnt3>& lower, cvector<Pnt3>& hull)
{
    HullChain(upper, hull);
    HullChain(lower, hull);
}

bool IsPointStoreInClockWise(const cvector<Pnt2>& poly)
{
    if (poly.empty())
        return false;
    return !IsCounterClockwise(poly, true);
}

void StorePointOnPolygonInClockwise(cvector<Pnt2>& poly)
{
    if (poly.empty())
        return;
    if (IsCounterClockwise(poly, true))
        Reverse(poly);
}

void StoreInSameClockwise(const cvector<Pnt2>& ref, cvector<Pnt2>& poly, bool& reversed)
{
    reversed = false;
    if (ref.empty() || poly.empty())
        return;
    if (IsCounterClockwise(ref, false) != IsCounterClockwise(poly, false)) {
        Reverse(poly);
        reversed = true;
    }
}

void SortVts(cvector<Pnt3>& pts, int axis, int descending)
{
    if (axis < 0 || axis > 2)
        return;
    const int n = int(pts.size());
    // Exchange sort: after round i, pts[i] holds the extreme key of those left. Ascending keys 3,
    // 1, 2 become 1, 3, 2 and then 1, 2, 3. The cost grows with the square of n.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double ki = pts[i][axis], kj = pts[j][axis];
            if (descending ? kj > ki : kj < ki)
                std::swap(pts[i], pts[j]);
        }
}
