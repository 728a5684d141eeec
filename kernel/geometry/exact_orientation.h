#pragma once
// Orientation signs decided exactly: the filtered sign when it is certain, else
// the determinant evaluated without rounding error in floating-point expansions
// (sums of non-overlapping doubles). 0 only for points that truly lie in one
// plane (on one line).
#include "foundation/points.h"

namespace gomb {

// The sign of FilteredOrient3d, never 0 unless d lies exactly in the plane of a b c.
int ExactOrient3d(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& d);

// The sign of FilteredOrient2d, never 0 unless the three points are exactly collinear there.
int ExactOrient2d(const Pnt3& a, const Pnt3& b, const Pnt3& c, int drop);

} // namespace gomb
