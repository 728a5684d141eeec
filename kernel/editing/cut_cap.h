#pragma once
// The cap that seals the opening a cut leaves: the rim's polygon, seen along the
// rim's own normal, triangulated with new vertices about one mean edge length
// apart inside it, and wound against the faces along the rim so that the sealed
// part stays consistently oriented.
#include "foundation/cvector.h"

namespace gomb {
class TMeshBase;
}

namespace cutcap {

// Appends the cap's vertices and faces to `mesh` for the open rim `rim` (vertex
// indices in loop order, each rim edge an edge of one mesh face). The new
// vertices lie on the rim's mean plane when the rim is flat; otherwise their
// heights over it are relaxed from the rim's. `edgeLen` sets their spacing.
// False, the mesh unchanged, when the rim seen along its normal crosses or
// touches itself, folds back, or the faces along it disagree in orientation.
bool SealRim(gomb::TMeshBase& mesh, const gomb::cvector<int>& rim, double edgeLen);

// The same cap for a rim that sways too far out of any plane to be seen flat:
// the rim is laid round a circle by its length, the disc triangulated, and the
// new vertices placed as a membrane stretched over the rim (each the mean of its
// neighbours). It needs no plane, so it can fold or pass through the part where
// the rim is twisted: the caller checks the result. False, the mesh unchanged,
// when the faces along the rim disagree in orientation or a rim side has no
// length.
bool SealRimOverDisc(gomb::TMeshBase& mesh, const gomb::cvector<int>& rim, double edgeLen);

// The number of open rims of a mesh whose faces form an oriented surface (no
// edge in more than two faces, the two running along it in opposite directions,
// no vertex where two rims touch); -1 for any other mesh.
int OpenRims(const gomb::TMeshBase& mesh);

// How many open rims of such a mesh an edit keeping the faces flagged 1 in
// `keep` leaves whole: rims among removed faces go with them. -1 when a rim
// has faces on both sides, or for a mesh OpenRims refuses.
int RimsKept(const gomb::TMeshBase& mesh, const gomb::cvector<int>& keep);

} // namespace cutcap
