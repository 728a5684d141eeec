#include "kernel/geometry/convex_outline.h"

#include <cmath>
#include <utility>

#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/point_rotation.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

// Places the points at j·step (j = 1 .. 19) along the path from, through the
// points of path, into T[base + j]; the number of points placed.
int WalkSide(const cvector<Pnt2>& path, double step, Pnt2* T, int base)
{
    double sum = 0;
    int j = 1;
    for (int i = 0; i + 1 < int(path.size()) && j <= 19; ++i) {
        const Pnt2 &from = path[i], &to = path[i + 1];
        const double len = geomx::Len(geomx::Sub(to, from));
        sum += len;
        while (j <= 19 && sum > j * step && len > 0) {
            const double back = sum - j * step;
            T[base + j] = geomx::Add(to, geomx::Scale(geomx::Sub(from, to), back / len));
            ++j;
        }
    }
    return j - 1;
}

double PathLength(const cvector<Pnt2>& path)
{
    double s = 0;
    for (int i = 0; i + 1 < int(path.size()); ++i)
        s += geomx::Len(geomx::Sub(path[i + 1], path[i]));
    return s;
}

} // namespace

bool UnifyPolygonEdge(const cvector<Pnt2>& polygon, Pnt2 o, cvector<Pnt2>& out)
{
    int placed = 0;
    return UnifyPolygonEdge(polygon, o, out, placed);
}

bool UnifyPolygonEdge(const cvector<Pnt2>& polygon, Pnt2 o, cvector<Pnt2>& out, int& placed)
{
    placed = 0;
    const int n = int(polygon.size());
    if (n == 0)
        return false;
    int low = 0, high = 0;
    double bestLow = -1e6, bestHigh = -1e6;
    for (int i = 0; i < n; ++i) {
        const Pnt2 d = geomx::Sub(polygon[i], o);
        const double r = geomx::Len(d);
        const double s = r > 0 ? -d.y / r : 0; // a point at o has no direction
        if (s > bestLow) {
            bestLow = s;
            low = i;
        }
        if (-s > bestHigh) {
            bestHigh = -s;
            high = i;
        }
    }
    cvector<Pnt2> S;
    for (int j = 0; j < n; ++j)
        S.push_back(polygon[(high + j) % n]);
    const int k = (low - high + n) % n;

    cvector<Pnt2> side1, side2;
    for (int j = 0; j <= k; ++j)
        side1.push_back(S[j]);
    for (int j = k; j < n; ++j)
        side2.push_back(S[j]);
    side2.push_back(S[0]);

    Pnt2 T[40];
    T[0] = S[0];
    T[20] = S[k];
    const int placed1 = WalkSide(side1, PathLength(side1) / 20, T, 0);
    const int placed2 = WalkSide(side2, PathLength(side2) / 20, T, 20);
    placed = placed1 < placed2 ? placed1 : placed2;

    out.clear();
    for (int i = 30; i < 40; ++i)
        out.push_back(T[i]);
    for (int i = 0; i < 30; ++i)
        out.push_back(T[i]);
    return true;
}

namespace {

struct Flat {
    double x, y;
    int index;
};

// Thins a chain sorted along x: a point stays while the chain turns the same
// way at it. The first point is never dropped.
cvector<int> Thin(const cvector<Flat>& set)
{
    cvector<int> kept; // positions in set
    for (int i = 0; i < int(set.size()); ++i) {
        const Flat& Q = set[i];
        while (kept.size() >= 2) {
            const Flat& N = set[kept[int(kept.size()) - 2]];
            const Flat& M = set[kept[int(kept.size()) - 1]];
            if ((M.y - N.y) * (Q.x - N.x) - (M.x - N.x) * (Q.y - N.y) > 0)
                break;
            kept.pop_back();
        }
        kept.push_back(i);
    }
    return kept;
}

void SelectionSort(cvector<Flat>& set, bool ascending)
{
    for (int i = 0; i < int(set.size()); ++i)
        for (int j = i + 1; j < int(set.size()); ++j)
            if (ascending ? set[j].x < set[i].x : set[j].x > set[i].x)
                std::swap(set[i], set[j]);
}

} // namespace

void MakeConvex(cvector<Pnt3>& pts, Pnt3 normal)
{
    const int n = int(pts.size());
    if (n < 3)
        return;
    Pnt3 nu = normal.Normalize();
    if (nu.SquareMagnitude() == 0)
        nu.Set(0, 0, 1);
    const Pnt3 axis(nu.y, -nu.x, 0);
    const double angle = std::acos(geomx::ClampUnit(nu.z));

    cvector<Flat> flat;
    for (int i = 0; i < n; ++i) {
        const Pnt3 r = RotAxis(pts[i] - pts[0], axis, angle);
        flat.push_back(Flat{r.x, r.y, i});
    }
    int lo = -1, hi = -1;
    double loX = 1e6, hiX = -1e6;
    for (int i = 0; i < n; ++i) {
        if (flat[i].x < loX) {
            loX = flat[i].x;
            lo = i;
        }
        if (flat[i].x > hiX) {
            hiX = flat[i].x;
            hi = i;
        }
    }
    if (lo < 0 || hi < 0 || lo == hi)
        return;
    const Flat &L = flat[lo], &H = flat[hi];

    // The upper set lies strictly above the line from the leftmost to the
    // rightmost point; both extremes belong to the lower set, which so runs from
    // the rightmost point back to the leftmost. The upper chain is thinned between
    // the two extremes, so that its own ends can go too.
    cvector<Flat> upper, lower;
    for (int i = 0; i < n; ++i) {
        const Flat& f = flat[i];
        if ((H.x - L.x) * (f.y - L.y) - (H.y - L.y) * (f.x - L.x) > 0)
            upper.push_back(f);
        else
            lower.push_back(f);
    }
    SelectionSort(upper, true);
    SelectionSort(lower, false);

    cvector<Flat> anchored;
    anchored.push_back(L);
    for (const Flat& f : upper)
        anchored.push_back(f);
    anchored.push_back(H);
    const cvector<int> up = Thin(anchored);
    const cvector<int> down = Thin(lower);

    cvector<Pnt3> result;
    for (int i = 1; i + 1 < int(up.size()); ++i)
        result.push_back(pts[anchored[up[i]].index]);
    for (int i = 0; i < int(down.size()); ++i)
        result.push_back(pts[lower[down[i]].index]);
    pts = result;
}
