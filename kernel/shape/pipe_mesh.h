#pragma once
// A pipe along a drawn curve: a closed tube of 12-point rings, one ring per inner
// curve point, closed by the first and the last curve point as tips (layout in
// ring_tube.h).
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

// Ring i − 1 (i = 1 … n − 2) is the circle that S = curve[i] + 10 × side traces
// in steps of 30° about the line through curve[i − 1] parallel to the chord from
// curve[i + 1] to curve[i − 1] (no turn where those two coincide), starting at S.
// Its radius is the part of S − curve[i − 1] across that line: 10 × |side| on a
// straight curve with side across it. Faces point outwards whichever way the
// curve was drawn. The mesh is cleared and filled, adjacency and normals built.
//
// Where the tube cannot follow the curve as drawn, corners tighter than the
// tube are rounded (RoundPipeCorners) and the tube follows the rounded curve;
// a curve it can follow is used as it stands. Points within 0.001 of the point
// before them count once. False, the mesh untouched, for fewer than three
// curve points, a curve of length 0, a side direction of length 0 or along the
// curve (a ring of no size), a coordinate that is not a number, or a tube that
// would pass through itself even along the rounded curve: a turn straight back,
// legs closer together than the tube is wide, a curve that comes back within
// two tube widths of itself, or bends so wide that a band between two rings
// twists through itself.
bool CreatePipelineMeshByCurvePts(const gomb::cvector<gomb::Pnt3>& curve, gomb::Pnt3 side, gomb::TMeshBase& mesh);
