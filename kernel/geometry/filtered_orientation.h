#pragma once
// Orientation signs that are never wrong: each is decided in double precision and
// given as 0 when the rounding error bound of its determinant (Shewchuk's first
// filter) does not separate it from zero. Callers treat 0 as "too close to call".
#include "foundation/points.h"

namespace gomb {

// The sign of the volume of tetrahedron a b c d: positive when d lies below the
// plane of a b c, counter-clockwise seen from above.
int FilteredOrient3d(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d);

// The sign of triangle a b c in the coordinate plane that drops axis `drop`.
int FilteredOrient2d(const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop);

} // namespace gomb
