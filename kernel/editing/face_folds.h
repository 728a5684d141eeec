#pragma once
// Whether some faces of a mesh pass through other faces of it: the check that
// an edit's new faces did not fold into the surface they join.
#include "foundation/cvector.h"

namespace gomb {
class TMeshBase;
}

namespace facefolds {

// True when one of `faces` and some other face of the mesh cross: an edge of
// one passes through the inside of the other. Faces that share an edge are
// neighbours; faces that share a corner are tested with the edges away from it.
// Each sign is decided only when it is clear of rounding (a filtered predicate);
// a pair that merely touches, or that rounding cannot tell from touching, does
// not count.
bool AnyCrosses(const gomb::TMeshBase& mesh, const gomb::cvector<int>& faces);

} // namespace facefolds
