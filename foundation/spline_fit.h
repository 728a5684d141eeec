#pragma once
// B-spline bases and points on a knot vector, as used by TLine::GetNurbs; the
// conversion of a polyline into a spline and back is in TLine (polyline.h).
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {

// Basis function N(i, k) at u by the Cox-de Boor recursion (order k, so k = 4 is
// cubic). Asked directly, order 1 is 1 on its whole closed interval [t[i], t[i+1]];
// inside the recursion a knot belongs only to the span starting there (the last
// non-empty span keeps its end), so that the bases of every order sum to 1. A term
// whose knot span is empty, or whose numerator vanishes at u, contributes 0. The
// recursion reads the knots i .. i + k: 0 when they are not all present or k < 1.
double BSplineBasis(const cvector<double>& knots, double u, int i, int k);

// The point sum over all control points P[i] of N(i, order)(u) * P[i].
Pnt3 BSplinePoint(const cvector<Pnt3>& pts, const cvector<double>& knots, double u, int order);

} // namespace gomb
