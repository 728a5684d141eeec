#pragma once
// The union of two closed meshes whose surfaces cross, built by splitting every
// crossed face along the crossing curves instead of cutting the crossed faces
// away and bridging the gap: the curves' points are shared by both meshes, so
// the kept pieces meet along them exactly and the union keeps the volume of the
// exact union up to the rounding of those points.
//
// Every decision is taken with exact orientation signs on the input
// coordinates (kernel/geometry/exact_orientation.h): an edge crosses a face
// only when its ends lie strictly on opposite sides of the face's plane and the
// line through it passes strictly inside the face. A contact that is not such a
// crossing (a corner on the other surface, faces in one plane, rims of parts
// drawn in one view plane meeting edge on edge), or a union that fails its
// checks (a corner laid on a corner leaves crossing points a rounding apart),
// is met by moving a copy of b by a millionth of its size, then by ten
// millionths (three fixed directions each); the result then carries that
// move, far below the 0.1 % of volume a union may differ by.
//
// SplitUnion(a, b, seeds, united, seam, outsideB)
//   a and b: closed meshes with their edges built. seeds: face pairs (face of
//   a, face of b) from which the crossing curves are found; pairs that do not
//   cross are passed over, and each curve is completed by following it from the
//   pairs that do, face pair by face pair, so one crossing pair of each curve
//   suffices. Each crossed face is split along its pieces of the curve (a
//   curve that stays inside one face, where the tip of the other mesh pokes
//   through it, is first made to cross sides by splitting that face in three
//   at a point inside the curve; the new vertex is kept), the pieces
//   of each mesh on either side of the curves are told apart by the sides of
//   the crossed edges' ends, and the pieces of each mesh outside the other are
//   kept. A body of either mesh that no curve reaches (a part of two bodies,
//   one crossed) is kept when it lies outside the other mesh and dropped when
//   inside, as the winding number of the other mesh around one of its corners
//   tells; a body that meets the other mesh or lies too near it to tell fails
//   the union. `united` receives them as one mesh: a's faces first (sub-mesh id 0),
//   then b's (id 1); faces keep their records, and their index in a or b as
//   source face (split faces -1); the curve's points are new vertices coloured
//   as the first end of the edge they lie on. `seam` marks the vertices of the
//   split faces (every vertex after a move, since a move may turn contacts
//   that were no seeds into crossings). `outsideB` (if given) receives b's kept
//   pieces alone, with an open rim along the curve. Every union is judged
//   before it is taken (IsSoundUnion in union_soundness.h, against the volumes
//   of a and b). False (nothing written) when no pair crosses, when a curve
//   runs into a rim, or when no move gives clean crossings and a sound union.
#include <vector>

#include "kernel/editing/face_pair.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

bool SplitUnion(const TMeshBase& a, const TMeshBase& b, const std::vector<FacePair>& seeds, TMeshBase& united,
    std::vector<char>& seam, TMeshBase* outsideB);

} // namespace editing
} // namespace gomb
