/*
 * Computes orientation determinants in plain doubles and reports a sign only when the value
 * exceeds its own rounding error bound. The cost stays at a few multiplications, and a 0 leaves
 * the decision to the caller.
 */
#include "kernel/geometry/filtered_orientation.h"

#include <cmath>

namespace gomb {

int FilteredOrient3d(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d)
{
    const double adx = a.x - d.x, ady = a.y - d.y, adz = a.z - d.z;
    const double bdx = b.x - d.x, bdy = b.y - d.y, bdz = b.z - d.z;
    const double cdx = c.x - d.x, cdy = c.y - d.y, cdz = c.z - d.z;
    const double bc = bdx * cdy - cdx * bdy, ca = cdx * ady - adx * cdy, ab = adx * bdy - bdx * ady;
    const double det = adz * bc + bdz * ca + cdz * ab;
    // The determinant's products summed by absolute value: the error scales with these sizes, not
    // with det, which may be tiny after cancellation.
    const double permanent = (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * std::fabs(adz) +
        (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * std::fabs(bdz) +
        (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * std::fabs(cdz);
    const double bound = 7.7715611723761027e-16 * permanent; // (7 + 56 eps) eps
    // Strict comparisons make a zero det with a zero bound, as for coincident points, give 0.
    return det > bound ? 1 : (det < -bound ? -1 : 0);
}

int FilteredOrient2d(const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop)
{
    // Dropping axis 0 keeps (y, z), 1 keeps (x, z) and 2 keeps (x, y); this order fixes the sign.
    const int i = drop == 0 ? 1 : 0, j = drop == 2 ? 1 : 2;
    const double l = (a[i] - c[i]) * (b[j] - c[j]), r = (a[j] - c[j]) * (b[i] - c[i]);
    const double det = l - r, bound = 3.3306690738754716e-16 * (std::fabs(l) + std::fabs(r)); // (3 + 16 eps) eps
    return det > bound ? 1 : (det < -bound ? -1 : 0);
}

} // namespace gomb
