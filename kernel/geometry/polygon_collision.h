#pragma once
// Keeping one outline out of another in a plane: points of a moving outline that
// fall inside a fixed one are pushed onto its boundary (or a margin beyond it)
// along rays from a centre, along the outline's bisectors, or along their own
// reference directions. "Inside" is always IsPointInConexPolygon: strictly
// inside the closed ring. No function shows a message or throws.
//
// The centre-ray family works on gomb::Pnt3 points seen in a coordinate plane
// chosen by type; results go back into the same two coordinates and the third
// is left as it was:
//   type                         0        1        2
//   GetInterSectPntOfLnPolygon,
//   Pnt3 CollisionAdjust...      (x, y)   (z, y)   (x, z)
//   ...WithMultiCenterPts        (y, z)   (x, z)   (x, y)
// Any other type moves nothing.
//
// A centre whose three coordinates are all -9999999 or less stands for "no
// centre": the mean of the polygon's points is used instead. Growing a polygon by
// d from a centre c moves each point v to v + unit(v - c)·d; a point at the centre
// stays.
#include "foundation/cvector.h"
#include "foundation/points.h"

// When p, seen in the plane of type, lies inside polygon, moves it to where the
// ray from the centre through it crosses the first edge polygon[i] -> polygon[i+1]
// (i in order; the last point is NOT joined to the first, so a closed polygon
// must repeat its first point) and returns true. False, p unchanged, when p is
// outside or the ray meets no such edge.
bool GetInterSectPntOfLnPolygon(gomb::cvector<gomb::Pnt2>& polygon, gomb::Pnt3& p, int type, gomb::Pnt3 centre);
// The same against a copy of polygon grown by d from the centre (an absent centre:
// the mean of polygon for growing, the mean of the grown copy for the ray).
bool GetInterSectPntOfLnPolygon(gomb::cvector<gomb::Pnt2>& polygon, gomb::Pnt3& p, double d, int type,
                                gomb::Pnt3 centre);

// Grows polygon by d from the centre in 3D (an absent centre: the 3D mean).
void OffSetPolygon(gomb::cvector<gomb::Pnt3>& polygon, double d, gomb::Pnt3 centre);

// Grows fixed (in the plane of type) by d from the centre and pushes every moving
// point inside the grown outline out to it along the centre ray.
void CollisionAdjustBetween2Polygons(const gomb::cvector<gomb::Pnt3>& fixed, gomb::cvector<gomb::Pnt3>& moving,
                                     double d, int type, gomb::Pnt3 centre);
// The same, but when moving and reference hold as many points, a moving point
// within 0.001 (in the plane) of its reference point is left where it is.
void CollisionAdjustBetween2Polygons(const gomb::cvector<gomb::Pnt3>& fixed, gomb::cvector<gomb::Pnt3>& moving,
                                     gomb::cvector<gomb::Pnt3>& reference, double d, int type, gomb::Pnt3 centre);
// The same push-out (against fixed grown by d) with the centre chosen per moving
// point: the fixed outline's box centre, or, when the means of its left and right
// halves lie more than half its width apart, the left mean for points left of it
// and the right mean for points right of it. False (nothing moves) when either
// outline has fewer than 3 points, else true.
bool CollisionDetectonBetweenTwoPolygonWithMultiCenterPts(gomb::cvector<gomb::Pnt3>& fixed,
                                                          gomb::cvector<gomb::Pnt3>& moving, double d, int type);

// Rebuilds the outline of a merged with b (UnitePolygonOutlines; a itself when
// that fails or gives twice a's points or more), resamples it to 40 points
// between its extreme directions seen from o (UnifyPolygonEdge), pushes every
// point inside b out along its bisector (or along P - o, turned away from o) to
// b's boundary and, when any was pushed, moves all 40 by d/2 along their
// bisectors, away from the origin. False, out unchanged, when the resampling
// cannot place all its points.
bool CollisionAdjustBetween2Polygons(const gomb::cvector<gomb::Pnt2>& a, const gomb::cvector<gomb::Pnt2>& b,
                                     const gomb::cvector<gomb::Pnt2>& c, gomb::Pnt2 o, double d,
                                     gomb::cvector<gomb::Pnt2>& out);

// Pushes each moving point inside fixed out along the segment to its reference
// point: onto the crossing of that segment with fixed (closed), then d further
// along the push. Then every edge of out (closed when movingClosed) that crosses
// an edge F1 -> F2 of fixed (closed when fixedClosed) is shifted off it: V is F2
// when p's barycentric weight, F1 taken in the triangle (p, edge start, edge
// end), is positive, else F1; both ends of the edge move by (1 + d) times the
// offset of V from its projection onto the edge, and later tests see the moved
// edge. out starts as a copy of moving; the result tells whether any moving point
// was inside fixed. False, out = moving, when moving or fixed has fewer than 2
// points.
bool CollisionAdjust(const gomb::cvector<gomb::Pnt2>& moving, const gomb::cvector<gomb::Pnt2>& fixed,
                     const gomb::cvector<gomb::Pnt2>& reference, gomb::Pnt2 p, bool movingClosed, bool fixedClosed,
                     double d, gomb::cvector<gomb::Pnt2>& out);
