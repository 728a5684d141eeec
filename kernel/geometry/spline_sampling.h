#pragma once
// Turning splines into polylines and back, drawing them, joining open splines
// and reducing a spline to a short polyline.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/spline.h"

// Draws the spline shifted by shift as OpenGL line segments, each span sampled
// with a tension that rises at sharp corners and abrupt length changes.
void DrawSpline(gomb::CSpline& s, gomb::Pnt3 shift);
// out is emptied and receives one polyline per span (the same sampling).
void ConvertSplineToPolyLines(gomb::CSpline& s, gomb::cvector<gomb::cvector<gomb::Pnt3>>& out);
// out is replaced by the spline sampled at parameter steps 0.1 per span,
// points within 1e-6 of the previous one dropped.
void SplineToPolyline(gomb::CSpline& s, gomb::cvector<gomb::Pnt3>& out);
// The same with the given step; a step that is not positive leaves out unchanged,
// and steps below 1e-4 are taken as 1e-4.
void SplineToPolyline(gomb::CSpline& s, float step, gomb::cvector<gomb::Pnt3>& out);
// A spline through the points (mode 1), closed (mode 4, the duplicate end
// removed) when its first and last control points lie closer than 0.1.
gomb::CSpline CreateSpline(const gomb::cvector<gomb::Pnt3>& pts);
// Joins open splines end to end (ends within 0.01) into out (mode 1, the points
// appended to out's). False, out untouched, for an empty list, a closed or empty
// spline, or a spline that cannot be attached. A single spline is copied whole.
bool ConvertSevel2DSplineIntoOne(gomb::cvector<gomb::CSpline>& list, int, gomb::CSpline& out);
// Moves the second and the second-to-last control points off short end edges.
void AdjustSplineControlPoints(gomb::CSpline& s);
// A reduced polyline of the spline in out.
void DiscreteSpline(gomb::CSpline s, double angleTol, gomb::cvector<gomb::Pnt3>& out);
