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

} // namespace trimband
