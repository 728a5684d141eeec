#pragma once
// Reduction of a section polyline to the points on its convex hull, seen in two
// coordinates of the section's plane.
#include "foundation/cvector.h"

namespace gomb {
namespace section {

// x and y hold the plane coordinates of n >= 2 points. keep receives the indices
// of the points that remain, in output order: from the first point of smallest
// x through the first point of largest y to the first point of largest x (the
// upper chain), then back (the lower chain, without its first point, which ends
// the upper one). Points on a straight stretch are dropped. The chains wrap
// around the ends of the list so that each uses only one of the first and last
// points, which coincide in a closed section.
void HullReduce(const cvector<double>& x, const cvector<double>& y, cvector<int>& keep);

} // namespace section
} // namespace gomb
