#pragma once
// The band a trim lays between the kept part's rim and the stroke's polyline,
// triangulated as one flat ring: both loops seen along the normal of the
// surface they replace, and the ring between them triangulated there with no
// new points. Triangles that do not overlap when seen flat cannot fold over one
// another when lifted back to their corners, which a zipper that walks both
// loops at once cannot promise where the rim is jagged or turns back.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace trimband {

// Fills the empty `patch` with the ring between the open rim of `kept` whose
// barycentre lies nearest the closed `polyline`'s (first point repeated at the
// end), within twice the mean edge length, and that polyline: its corners at
// the rim's and the polyline's points, its faces wound anticlockwise about
// `normal`. Sets the boundary flags of `kept`. False, patch untouched, without
// such a rim, or when either loop seen along `normal` crosses or touches itself
// or the other, the polyline does not lie inside the rim, or a triangle would
// turn away from `normal`.
bool FlatRing(gomb::TMeshBase& kept, const gomb::cvector<gomb::Pnt3>& polyline, const gomb::Pnt3& normal,
    gomb::TMeshBase& patch);

// The same band cut into `pieces` pieces, each filled seen along its own area
// vector, for a band that turns too far for one view (a curve round a whole
// part). The rim is the one FlatRing takes; the pieces end at every
// (count / pieces)th polyline point joined to its nearest rim vertex, and their
// faces run along each rim edge against the kept face beside it. False, patch
// untouched, without such a rim, for fewer than two points of either loop per
// piece, when the rim's vertices nearest the polyline's points do not go once
// round it, or when a piece seen along its area vector crosses or touches
// itself or would turn a triangle away from that vector.
bool PieceRing(gomb::TMeshBase& kept, const gomb::cvector<gomb::Pnt3>& polyline, int pieces, gomb::TMeshBase& patch);

} // namespace trimband
