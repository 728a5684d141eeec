#include "kernel/geometry/exact_orientation.h"

#include <algorithm>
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
    // Copies only the components in use: a copy of the whole array was most
    // of the exact stage's time.
    Expansion(const Expansion& o)
        : n(o.n)
    {
        std::copy(o.c, o.c + o.n, c);
    }
    Expansion& operator=(const Expansion& o)
    {
        n = o.n;
        std::copy(o.c, o.c + o.n, c);
        return *this;
    }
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

// The sign of the sum of the n terms (at most kMostTerms), exactly: they are
// grown into an expansion one by one, zeros skipped, and its largest
// component decides.
constexpr int kMostTerms = 24;
int SignOfSum(const double* t, int n)
{
    double e[kMostTerms];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (t[i] == 0.0)
            continue;
        double q = t[i];
        int kept = 0;
        for (int k = 0; k < m; ++k) {
            double x, y;
            TwoSum(q, e[k], x, y);
            if (y != 0.0)
                e[kept++] = y;
            q = x;
        }
        e[kept++] = q;
        m = kept;
    }
    for (int k = m - 1; k >= 0; --k)
        if (e[k] != 0.0)
            return e[k] > 0.0 ? 1 : -1;
    return 0;
}

// x y as the exact sum of its rounding and the rounding's error (exact while
// the product stays clear of underflow, as everywhere in this file).
void TwoProduct(double x, double y, double* out)
{
    out[0] = x * y;
    out[1] = std::fma(x, y, -out[0]);
}

// x y z as the exact sum of four doubles.
void ThreeProduct(double x, double y, double z, double* out)
{
    double xy[2];
    TwoProduct(x, y, xy);
    TwoProduct(xy[0], z, out);
    TwoProduct(xy[1], z, out + 2);
}

// Whether a - b is exactly its rounded double.
bool ExactDifference(double a, double b)
{
    double x, y;
    TwoSum(a, -b, x, y);
    return y == 0.0;
}

// (p q' - p' q) exactly, for the differences given.
Expansion Cross2(const Expansion& p, const Expansion& q, const Expansion& pp, const Expansion& qq)
{
    return Sum(Product(p, qq), Negated(Product(pp, q)));
}

} // namespace

namespace {

// The determinant in expansions, for differences that round: the rare case,
// kept out of line so that its large frame is set up only when it is needed.
[[gnu::noinline]] int Orient3dExpanded(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d)
{
    const Expansion adx = Difference(a.x, d.x), ady = Difference(a.y, d.y), adz = Difference(a.z, d.z);
    const Expansion bdx = Difference(b.x, d.x), bdy = Difference(b.y, d.y), bdz = Difference(b.z, d.z);
    const Expansion cdx = Difference(c.x, d.x), cdy = Difference(c.y, d.y), cdz = Difference(c.z, d.z);
    const Expansion bc = Cross2(bdx, bdy, cdx, cdy); // bdx cdy - cdx bdy
    const Expansion ca = Cross2(cdx, cdy, adx, ady); // cdx ady - adx cdy
    const Expansion ab = Cross2(adx, ady, bdx, bdy); // adx bdy - bdx ady
    return Sign(Sum(Sum(Product(adz, bc), Product(bdz, ca)), Product(cdz, ab)));
}

[[gnu::noinline]] int Orient2dExpanded(const Pnt3& a, const Pnt3& b, const Pnt3& c, int i, int j)
{
    return Sign(Cross2(Difference(a[i], c[i]), Difference(a[j], c[j]), Difference(b[i], c[i]), Difference(b[j], c[j])));
}

} // namespace

int ExactOrient3d(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d)
{
    const int filtered = FilteredOrient3d(a, b, c, d);
    if (filtered != 0)
        return filtered;
    // Where every difference is exact (as for coordinates on a common grid,
    // or points close together), the determinant is the sum of six products
    // of three doubles, each the exact sum of four: 24 terms.
    const double dx[3] = {a.x - d.x, b.x - d.x, c.x - d.x};
    const double dy[3] = {a.y - d.y, b.y - d.y, c.y - d.y};
    const double dz[3] = {a.z - d.z, b.z - d.z, c.z - d.z};
    const Pnt3* p[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        if (!ExactDifference(p[i]->x, d.x) || !ExactDifference(p[i]->y, d.y) || !ExactDifference(p[i]->z, d.z))
            return Orient3dExpanded(a, b, c, d);
    // adz (bdx cdy - cdx bdy) + bdz (cdx ady - adx cdy) + cdz (adx bdy - bdx ady)
    double t[kMostTerms];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        ThreeProduct(dz[i], dx[j], dy[k], t + 8 * i);
        ThreeProduct(-dz[i], dx[k], dy[j], t + 8 * i + 4);
    }
    return SignOfSum(t, kMostTerms);
}

int ExactOrient2d(const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop)
{
    const int filtered = FilteredOrient2d(a, b, c, drop);
    if (filtered != 0)
        return filtered;
    const int i = drop == 0 ? 1 : 0, j = drop == 2 ? 1 : 2;
    // (a_i - c_i)(b_j - c_j) - (a_j - c_j)(b_i - c_i)
    if (!ExactDifference(a[i], c[i]) || !ExactDifference(a[j], c[j]) || !ExactDifference(b[i], c[i]) ||
        !ExactDifference(b[j], c[j]))
        return Orient2dExpanded(a, b, c, i, j);
    double t[4];
    TwoProduct(a[i] - c[i], b[j] - c[j], t);
    TwoProduct(-(a[j] - c[j]), b[i] - c[i], t + 2);
    return SignOfSum(t, 4);
}

} // namespace gomb
