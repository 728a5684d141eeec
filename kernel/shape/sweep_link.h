#pragma once
// Welding a swept part into the hole trimmed for it, when the hole's rim and the
// swept part's first ring are each known in two halves: the gap is bridged by
// two strip patches, one per side, instead of matching two whole loops.
//
// LinkSweptPart(surface, swept, result, side1, side2, half1, half2)
//   surface: the trimmed surface; of its boundary loops the one the sides lie
//     nearest to (NearestRim) is the hole, any other opening stays as it was.
//   swept: the swept part, whose first ring is an open rim.
//   side1, side2: the two sides of the footprint, each from one tip to the
//     other (side1 from the footprint's first point to its second tip, side2
//     back). Their first and middle points pick four rim vertices (nearest, the
//     first of equal distances in loop order): the tips a and b, and one rim
//     vertex per side, which decides which way round the rim each side runs.
//   half1, half2: the halves of the swept part's first ring; half1 starts at its
//     first point, half2 at its middle point, the middle point in both.
//   The rim from a to b past side1's vertex is patched against half1, the rest
//   against half2; the patch is turned, when most of its faces along the ring
//   disagree with the swept faces beside them, so that the weld is
//   consistently oriented. result becomes surface, patch and swept part welded
//   within 0.1 per coordinate (MergeMesh: every input vertex's MapIdx names its
//   vertex in result), with edges and normals built; true.
//
//   An empty surface or an empty swept part copies the other into result (true;
//   both empty leaves result alone, true). False, result untouched, when the
//   surface has no boundary loop or none clearly nearest, a side is empty, the
//   tips meet at one rim vertex, or the patch's rim along the ring cannot be
//   walked. Both inputs may
//   gain their boundary flags either way.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace shape {

bool LinkSweptPart(gomb::TMeshBase& surface, gomb::TMeshBase& swept, gomb::TMeshBase& result,
                   const gomb::cvector<gomb::Pnt3>& side1, const gomb::cvector<gomb::Pnt3>& side2,
                   const gomb::cvector<gomb::Pnt3>& half1, const gomb::cvector<gomb::Pnt3>& half2);

} // namespace shape
