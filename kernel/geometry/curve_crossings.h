#pragma once
// Crossings of 2D polylines and of a line with a 2D curve.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Some segment of a crosses some segment of b (neither polyline closed); false
// when either has fewer than two points.
bool IsTwo2DCurveInterSect(gomb::cvector<gomb::Pnt2>& a, gomb::cvector<gomb::Pnt2>& b);
// All crossings of the line through a and b with curve (closed: the last point
// joined to the first), in segment order. False with out empty when there is
// none, the curve has fewer than two points, or a equals b.
bool GetIntersectPntOf2DLnCurve(gomb::Pnt2 a, gomb::Pnt2 b, const gomb::cvector<gomb::Pnt2>& curve, bool closed,
                                gomb::cvector<gomb::Pnt2>& out);
