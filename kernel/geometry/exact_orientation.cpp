#include "kernel/geometry/exact_orientation.h"

#include <cmath>
#include <vector>

#include "kernel/geometry/filtered_orientation.h"

namespace gomb {

namespace {

// A number held exactly as the sum of its components, in increasing magnitude
// and without overlapping bits (zeros may stand between them).
using Expansion = std::vector<double>;

void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a, av = x - bv;
    y = (a - av) + (b - bv);
}

Expansion Grow(const Expansion& e, double b)
{
    Expansion h;
    h.reserve(e.size() + 1);
    double q = b;
    for (double c : e) {
        double x, y;
        TwoSum(q, c, x, y);
        if (y != 0.0)
            h.push_back(y);
        q = x;
    }
    h.push_back(q);
    return h;
}

Expansion Sum(Expansion e, const Expansion& f)
{
    for (double c : f)
        e = Grow(e, c);
    return e;
}

Expansion Product(const Expansion& e, const Expansion& f)
{
    Expansion h;
    for (double a : e)
        for (double b : f) {
            const double x = a * b;
            h = Grow(Grow(h, std::fma(a, b, -x)), x);
        }
    return h;
}

Expansion Difference(double a, double b)
{
    double x, y;
    TwoSum(a, -b, x, y);
    return y != 0.0 ? Expansion{y, x} : Expansion{x};
}

Expansion Negated(Expansion e)
{
    for (double& c : e)
        c = -c;
    return e;
}

int Sign(const Expansion& e)
{
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (*it != 0.0)
            return *it > 0.0 ? 1 : -1;
    return 0;
}

// (p q' - p' q) exactly, for the differences given.
Expansion Cross2(const Expansion& p, const Expansion& q, const Expansion& pp, const Expansion& qq)
{
    return Sum(Product(p, qq), Negated(Product(pp, q)));
}

} // namespace

int ExactOrient3d(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d)
{
    const int filtered = FilteredOrient3d(a, b, c, d);
    if (filtered != 0)
        return filtered;
    const Expansion adx = Difference(a.x, d.x), ady = Difference(a.y, d.y), adz = Difference(a.z, d.z);
    const Expansion bdx = Difference(b.x, d.x), bdy = Difference(b.y, d.y), bdz = Difference(b.z, d.z);
    const Expansion cdx = Difference(c.x, d.x), cdy = Difference(c.y, d.y), cdz = Difference(c.z, d.z);
    const Expansion bc = Cross2(bdx, bdy, cdx, cdy); // bdx cdy - cdx bdy
    const Expansion ca = Cross2(cdx, cdy, adx, ady); // cdx ady - adx cdy
    const Expansion ab = Cross2(adx, ady, bdx, bdy); // adx bdy - bdx ady
    return Sign(Sum(Sum(Product(adz, bc), Product(bdz, ca)), Product(cdz, ab)));
}

int ExactOrient2d(const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop)
{
    const int filtered = FilteredOrient2d(a, b, c, drop);
    if (filtered != 0)
        return filtered;
    const int i = drop == 0 ? 1 : 0, j = drop == 2 ? 1 : 2;
    // (a_i - c_i)(b_j - c_j) - (a_j - c_j)(b_i - c_i)
    return Sign(Cross2(Difference(a[i], c[i]), Difference(a[j], c[j]), Difference(b[i], c[i]), Difference(b[j], c[j])));
}

} // namespace gomb
