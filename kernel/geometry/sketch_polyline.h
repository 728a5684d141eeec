#pragma once
// Small polyline helpers for the strokes of a sketch, before they become meshes:
// a point at a fraction of a polyline's length, its total length, the corner
// points of a stroke (Douglas-Peucker), even resampling, and the scaling of a
// simplification tolerance to the shape of a stroke.
//
// Lengths are in the units of the points; every tolerance is absolute. Lengths
// that are summed in single precision are rounded as stated, so that results
// agree to the bit with the stored outlines of older projects.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

// The length argument by which callers ask GetPointByScl to measure the polyline.
constexpr float kMeasureLength = 1000000.0f;

// The point at scale × length along the polyline: the first point for scale <= 0,
// the last for scale >= 1. A length within 0.01 of kMeasureLength is replaced by
// the summed length. (0, 0, 0) when the target lies beyond the polyline or the
// list is empty.
gomb::Pnt3 GetPointByScl(const gomb::cvector<gomb::Pnt3>& pts, float scale, float length);

// Length of the open polyline, summed in single precision; 0 below two points.
float GetVtsArrLen(const gomb::cvector<gomb::Pnt3>& pts);

// Sets keep for the points strictly between first and last that survive the
// Douglas-Peucker rule at tol (the later of equal distances wins). Never clears a
// flag and never touches the two end flags. Indices outside pts or keep change
// nothing.
void SimplifyDP(const gomb::cvector<gomb::Pnt2>& pts, int first, int last, gomb::cvector<bool>& keep,
                double tol);

// The corner points of a stroke: corners receives the simplified stroke (appended;
// pass it empty), indices the first input index of each corner. A point closer
// than tol to the last one never becomes a corner. A single point gives itself
// and index 0; an empty stroke nothing.
void GetTurningPoints(const gomb::cvector<gomb::Pnt2>& pts, gomb::cvector<int>& indices,
                      gomb::cvector<gomb::Pnt2>& corners, double tol);
void GetTurningPoints(const gomb::cvector<gomb::Pnt3>& pts, gomb::cvector<int>& indices,
                      gomb::cvector<gomb::Pnt3>& corners, double tol);

// Copies the polyline into result, cutting every segment longer than 1.5 × spacing
// into equal pieces of about spacing. No input point is dropped or moved. An
// empty input gives an empty result; a spacing that is not positive copies.
void UniformPolyLine(const gomb::cvector<gomb::Pnt3>& pts, gomb::cvector<gomb::Pnt3>& result, double spacing);

// Scales a simplification tolerance to a stroke in window pixels: tolerance ×
// (diagonal of the stroke's bounding box) / (length of its path), so a wandering
// stroke gets a smaller tolerance and a straight one keeps it. A stroke without
// length leaves the tolerance unchanged.
void ReComputeTol(gomb::cvector<CPoint>& points, double& tolerance);
