#pragma once
// The two whole-mesh operations of the part commands that the modelling kernel
// supplies: making a mesh symmetric about a plane and reducing it to a number of
// vertices. Each is one call here, so that the commands reach the kernel in one
// place; Available tells whether a command may offer the operation.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace meshops {

// Whether MakeSymmetric does anything.
bool SymmetricAvailable();
// Rebuilds mesh from its half on the side the normal points to and that half's
// mirror image about the plane through centre; faces keep their source face
// (-1 on the seam). False, mesh unchanged, when nothing lies on that side or the
// normal is zero.
bool MakeSymmetric(gomb::TMeshBase& mesh, const gomb::Pnt3& centre, const gomb::Pnt3& normal);

// Whether Simplify does anything.
bool SimplifyAvailable();
// Writes into out mesh reduced towards target vertices (boundary vertices may
// go). False when no vertex could be removed; mesh is not changed.
bool Simplify(gomb::TMeshBase& mesh, int target, gomb::TMeshBase& out);

} // namespace meshops
