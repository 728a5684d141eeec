/*
 * Judges strokes by the signs of cross products on window points. MakeCounterClockwise reverses a
 * closed stroke by what TurnSum says; EndsTurnRight compares the summed directions of a stroke's
 * two ends with its way across the part; ChooseBridge picks between two paths by their crossing
 * counts. The functions keep no state.
 */
#include "app/tools/shared/loop_rules.h"

#include <cmath>

namespace looprules {

namespace {

struct Vec {
    double x = 0, y = 0;
};

// The vector from a to b with y pointing up.
Vec UpVector(const CPoint& a, const CPoint& b)
{
    return Vec{double(b.x - a.x), -double(b.y - a.y)};
}

Vec Unit(const Vec& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len == 0)
        return Vec{};
    return Vec{v.x / len, v.y / len};
}

// The unit vector that a NaN-free sum of unit vectors normalises to; a zero sum
// stays a NaN so that the rule falls to its "straight on" answer.
Vec UnitOrNaN(const Vec& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    return Vec{v.x / len, v.y / len};
}

} // namespace

long long TurnSum(const gomb::cvector<CPoint>& stroke)
{
    // Right then down, (0,0), (10,0), (10,10), gives -10 * 10 - 0 * 0 = -100: clockwise on screen,
    // hence negative.
    long long s = 0;
    const int n = int(stroke.size());
    for (int i = 0; i + 2 < n; ++i) {
        const CPoint& a = stroke[i];
        const CPoint& b = stroke[i + 1];
        const CPoint& c = stroke[i + 2];
        const long long ux = a.x - b.x, uy = a.y - b.y;
        const long long vx = c.x - b.x, vy = c.y - b.y;
        s += ux * vy - uy * vx;
    }
    return s;
}

bool MakeCounterClockwise(gomb::cvector<CPoint>& stroke)
{
    const int n = int(stroke.size());
    if (n < 2 || stroke[0] != stroke[n - 1] || TurnSum(stroke) >= 0)
        return false;
    // Both ends are the same point, so the reversed stroke is still closed and starts where it
    // did.
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const CPoint t = stroke[i];
        stroke[i] = stroke[j];
        stroke[j] = t;
    }
    return true;
}

bool EndsTurnRight(const gomb::cvector<CPoint>& stroke, const std::vector<bool>& hits)
{
    const int n = int(stroke.size());
    if (int(hits.size()) < n)
        return true;
    int entry = -1;
    for (int i = 0; i < n; ++i)
        if (hits[i]) {
            entry = i;
            break;
        }
    if (entry < 0)
        return true;
    int exit = n;
    for (int i = entry + 1; i < n; ++i)
        if (!hits[i]) {
            exit = i;
            break;
        }
    // Hits 0 0 1 1 0 0 give entry 2, exit 4, last inner point 3 and tail 3, 4, 5; a later second
    // run of hits is not looked at.
    const int lastInner = exit - 1;
    // The tail: the last inner point, then the misses from the exit on.
    std::vector<int> tail{lastInner};
    for (int i = exit; i < n && !hits[i]; ++i)
        tail.push_back(i);
    const int leadCount = entry + 1;
    if (leadCount < 2 || tail.size() < 2)
        return true;

    // Zero when only one point hit, which leads to the answer true.
    const Vec t = Unit(UpVector(stroke[entry], stroke[lastInner]));
    Vec uL, uT;
    for (int i = 0; i < entry; ++i) {
        const Vec u = Unit(UpVector(stroke[entry], stroke[i]));
        uL.x += u.x;
        uL.y += u.y;
    }
    for (size_t k = 1; k < tail.size(); ++k) {
        const Vec u = Unit(UpVector(stroke[lastInner], stroke[tail[k]]));
        uT.x += u.x;
        uT.y += u.y;
    }
    const Vec l = UnitOrNaN(uL), r = UnitOrNaN(uT);
    const Vec v = UnitOrNaN(Vec{l.x + r.x, l.y + r.y});
    const double cross = t.x * v.y - t.y * v.x;
    // Heading right, t = (1, 0), with both ends pointing down, v = (0, -1), gives -1 and so true;
    // the negated test also sends NaN to true.
    return !(cross > 0);
}

int ChooseBridge(bool firstMade, int firstCrossings, bool secondMade, int secondCrossings)
{
    // The counts are compared only when both paths were made.
    if (firstMade && (!secondMade || firstCrossings < secondCrossings))
        return 1;
    if (secondMade)
        return 2;
    return 0;
}

} // namespace looprules
