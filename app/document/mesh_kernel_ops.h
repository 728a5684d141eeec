#pragma once
// The two whole-mesh operations of the part commands that the modelling kernel
// does not offer yet: making a mesh symmetric about a plane and reducing it to a
// number of vertices. Each is one call here, so that the commands stay the same
// when the kernel supplies them; while an operation is missing, its Available
// answers false and the commands that need it stay disabled.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace meshops {

// Whether MakeSymmetric does anything.
bool SymmetricAvailable();
// Rebuilds mesh from its half on the side the normal points to and that half's
// mirror image about the plane through centre. False, mesh unchanged, when the
// operation is missing or fails.
bool MakeSymmetric(gomb::TMeshBase& mesh, const gomb::Pnt3& centre, const gomb::Pnt3& normal);

// Whether Simplify does anything.
bool SimplifyAvailable();
// Writes into out mesh reduced to at most target vertices. False, out unchanged,
// when the operation is missing or fails.
bool Simplify(gomb::TMeshBase& mesh, int target, gomb::TMeshBase& out);

} // namespace meshops
