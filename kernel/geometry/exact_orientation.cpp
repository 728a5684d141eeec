#include "kernel/geometry/exact_orientation.h"

#include <cmath>
#include <initializer_list>

#include "kernel/geometry/filtered_orientation.h"

namespace gomb {

namespace {

// A number held exactly as the sum of its components, in increasing magnitude
// and without overlapping bits (zeros may stand between them). On the stack:
// the predicates' largest sum has 192 components, and a vector for every step
// made the exact stage dozens of allocations a call, which a drag's check of a
// near-flat fan of faces met thousands of times a frame.
struct Expansion {
    static constexpr int kMost = 192;
    double c[kMost];
    int n = 0;

    Expansion() = default;
    Expansion(std::initializer_list<double> list)
    {
        for (double x : list)
            c[n++] = x;
    }
    void Push(double x) { c[n++] = x; }
    const double* begin() const { return c; }
    const double* end() const { return c + n; }
};

void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a, av = x - bv;
    y = (a - av) + (b - bv);
}

// e + b, in place: component k of the result is written once component k of
// e has been read.
void Grow(Expansion& e, double b)
{
    double q = b;
    int n = 0;
    for (int k = 0; k < e.n; ++k) {
        double x, y;
        TwoSum(q, e.c[k], x, y);
        if (y != 0.0)
            e.c[n++] = y;
        q = x;
    }
    e.c[n++] = q;
    e.n = n;
}

Expansion Sum(Expansion e, const Expansion& f)
{
    for (double c : f)
        Grow(e, c);
    return e;
}

Expansion Product(const Expansion& e, const Expansion& f)
{
    Expansion h;
    for (double a : e)
        for (double b : f) {
            const double x = a * b;
            Grow(h, std::fma(a, b, -x));
            Grow(h, x);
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
    for (int k = 0; k < e.n; ++k)
        e.c[k] = -e.c[k];
    return e;
}

int Sign(const Expansion& e)
{
    for (int k = e.n - 1; k >= 0; --k)
        if (e.c[k] != 0.0)
            return e.c[k] > 0.0 ? 1 : -1;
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
