#pragma once
// Outline operations: the 40-point resampling between extreme directions and the
// convex outline of a roughly planar loop.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Resamples the closed polygon into 40 points: 20 steps along each of its two
// sides between the lowest and the highest direction seen from o, output starting
// half-way along the second side. False with out untouched for an empty polygon.
bool UnifyPolygonEdge(const gomb::cvector<gomb::Pnt2>& polygon, gomb::Pnt2 o, gomb::cvector<gomb::Pnt2>& out);
// The same, telling how many of its 19 inner points the poorer of the two side
// walks placed: a side of zero length places none, and the slots it leaves keep the
// origin, so a caller that needs a true outline checks placed == 19.
bool UnifyPolygonEdge(const gomb::cvector<gomb::Pnt2>& polygon, gomb::Pnt2 o, gomb::cvector<gomb::Pnt2>& out,
                      int& placed);
// Replaces pts by its convex outline in the plane across normal (any length; a
// zero normal means +z): the upper chain from the smallest x up, then the lower
// chain from the largest x back, without repeating a point. Fewer than three
// points, or no extent across the plane, leave pts unchanged.
void MakeConvex(gomb::cvector<gomb::Pnt3>& pts, gomb::Pnt3 normal);
