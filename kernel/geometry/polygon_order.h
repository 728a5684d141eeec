#pragma once
// Ordering, splitting and wrapping point sets in the plane, and the orientation
// of polygons. x and y decide; z is carried along.
//
// Orientation is judged at the vertex A with the greatest x (the first of equal
// ones): with P a previous and N a following vertex the polygon runs
// counter-clockwise when (N - A) × (P - A) > 0, clockwise otherwise.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Sorts pts by x (then y on equal x) and appends to upper the chain A, points
// above AB, B (A the first, B the last sorted point), to lower the points below
// AB in decreasing x, and to polygon both in a closed order. Points on the line AB
// other than A and B are dropped. An empty pts changes nothing.
void GetPolygonFromDiscretePoints(gomb::cvector<gomb::Pnt3>& pts, gomb::cvector<gomb::Pnt3>& upper,
                                  gomb::cvector<gomb::Pnt3>& lower, gomb::cvector<gomb::Pnt3>& polygon);

// Removes the inward corners of both chains (never their first or last point)
// and appends what stays, upper then lower, to hull.
void GetConvexHullFormPolygon(gomb::cvector<gomb::Pnt3>& upper, gomb::cvector<gomb::Pnt3>& lower,
                              gomb::cvector<gomb::Pnt3>& hull);

// True when the polygon runs clockwise, judged with the nearest vertices before
// and after A that lie farther than 0.001 from it. An empty polygon gives false.
bool IsPointStoreInClockWise(const gomb::cvector<gomb::Pnt2>& poly);

// Reverses a counter-clockwise polygon in place (same rule as above).
void StorePointOnPolygonInClockwise(gomb::cvector<gomb::Pnt2>& poly);

// Reverses poly in place when its orientation differs from ref's (judged with
// the immediate neighbours of A); reversed tells whether it did. Empty polygons
// change nothing.
void StoreInSameClockwise(const gomb::cvector<gomb::Pnt2>& ref, gomb::cvector<gomb::Pnt2>& poly, bool& reversed);

// Coordinate used as the key of SortVts.
enum SortVtsAxis { SORT_BY_X = 0, SORT_BY_Y = 1, SORT_BY_Z = 2 };

// Sorts pts in place by the coordinate axis (0, 1, 2; any other value: nothing),
// descending when descending is non-zero. Equal keys are never exchanged, yet the
// order of equal points is not kept.
void SortVts(gomb::cvector<gomb::Pnt3>& pts, int axis, int descending);
