#pragma once
// Points relative to a triangle: nudging off edges, box test and the (s, t)
// coordinates p = b + t·(a - b) + s·(c - b).
#include "foundation/points.h"

// A point on an edge of triangle abc (within 0.001 of the edge's length) steps
// 0.01 towards the centroid (by the raw difference when nearer than 1); other
// points stay.
void MovePointToTrangle(gomb::Pnt3& p, gomb::Pnt3 a, gomb::Pnt3 b, gomb::Pnt3 c);
// p lies in the xy bounding box of the triangle, borders included.
bool IsPointInTheBoxOfTriangle(gomb::Pnt3 p, gomb::Pnt3 a, gomb::Pnt3 b, gomb::Pnt3 c);
// (s, t) of p, least squares in 3D; (0, 0) for a degenerate triangle.
gomb::Pnt2 GetPtstOfTriangle(gomb::Pnt3 p, gomb::Pnt3 a, gomb::Pnt3 b, gomb::Pnt3 c);
// (s, t) of p in the plane; (0, 0) for a degenerate triangle.
gomb::Pnt2 GetPtstOfTriangle2D(gomb::Pnt2 p, gomb::Pnt2 a, gomb::Pnt2 b, gomb::Pnt2 c);
