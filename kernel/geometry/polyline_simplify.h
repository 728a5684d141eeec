#pragma once
// Simplification of polylines: the stroke simplifier, the Douglas–Peucker rule,
// and the thinning steps of the spline reduction.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Appends the simplified polyline to out: thinning at tol, then Douglas–Peucker
// at tol. Results of 3 points or fewer are retried with tol·0.8, ten attempts in
// all, after which out holds the 4 points of MakePolyline(in, out, 3). An input
// of 1 or 2 points appends its first and last point; an empty input changes
// nothing.
void SimplifyPolyLine(const gomb::cvector<gomb::Pnt3>& in, gomb::cvector<gomb::Pnt3>& out, double tol);
// Sets keep for the points strictly between first and last that the
// Douglas–Peucker rule retains at tol. Indices outside pts or keep change nothing.
void SimplifyDP(const gomb::cvector<gomb::Pnt3>& pts, int first, int last, gomb::cvector<bool>& keep, double tol);
// Changes neither list.
void AddNewCtrlPtToSimplefyLine(const gomb::cvector<gomb::Pnt3>& source, gomb::cvector<gomb::Pnt3>& simplified,
                                double);
// out becomes a thinned copy of pts: flagged points are dropped where the
// polyline turns by less than angleTol within step of the last kept point.
// Unflagged points (and missing flags) are kept.
void SimplifyALine(gomb::cvector<bool>& flags, const gomb::cvector<gomb::Pnt3>& pts, gomb::cvector<gomb::Pnt3>& out,
                   double angleTol, double step, double);
// Moves each sharp corner of ctrl that sits beside an edge five or more times
// shorter than the other onto the point of dense farthest from that edge's line.
void EliminateRuffleOfSpline(const gomb::cvector<gomb::Pnt3>& dense, gomb::cvector<gomb::Pnt3>& ctrl,
                             double angleTol);
