#pragma once
// Questions about sampled splines.
#include "foundation/spline.h"

// Coordinate plane of IsSelfIntersectForSpln: the 2D point taken from each sample.
enum SplinePlane { SPLINE_PLANE_XY = 0, SPLINE_PLANE_XZ = 1, SPLINE_PLANE_ZY = 2 };
// The spline sampled at steps 0.1 crosses itself in the coordinate plane type
// (SplinePlane); any other type gives true. The closing segment of a closed
// spline is not tested against the first.
bool IsSelfIntersectForSpln(gomb::CSpline& spline, int type);

// Index of the first control point whose y lies within 0.01 of y, else of the one
// nearest in y; exclude is skipped; -1 when there is none.
int FindSplIdxAtGivenYValue(const gomb::CSpline& spline, double y, int exclude);
