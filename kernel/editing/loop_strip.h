#pragma once
// Bands of triangles that close the gap between the open rim of a mesh and a
// closed polyline near it, so that a merge welding coincident vertices joins the
// rim, the band and whatever else ends on the polyline.
//
// BuildLoopStrip(rim, curve, strip)
//   Two closed rows of points, both running the same way round and with curve[0]
//   the point nearest rim[0]. `strip` is replaced by n + m triangles (n, m the
//   row sizes): vertices rim[0..n-1] then curve[0..m-1] at exactly those
//   positions; each triangle takes one step along one row, the row with the
//   shorter new diagonal, so every point of both rows is used. Faces run
//   rim[i] -> rim[i+1] on the rim row and curve[j+1] -> curve[j] on the curve
//   row; edges, normals and boundary flags are built. Faces get sub-mesh id 0 and
//   source face -1. False (strip untouched) when a row has fewer than 3 points.
//
// OrientRowTo(reference, row)
//   Reverses `row` when its loop normal points against the reference's, then
//   rotates it to start at its point nearest reference[0].

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/mesh_base.h"

bool BuildLoopStrip(const gomb::cvector<gomb::Pnt3>& rim, const gomb::cvector<gomb::Pnt3>& curve,
    gomb::TMeshBase& strip);
void OrientRowTo(const gomb::cvector<gomb::Pnt3>& reference, gomb::cvector<gomb::Pnt3>& row);
