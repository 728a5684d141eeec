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

// The smallest angle, in radians, between one of `faces` and a face sharing an
// edge with it, measured between the two half-planes about the edge: pi where
// they lie flat side by side, 0 where one is folded back onto the other. pi
// without such a pair.
double SharpestFold(const gomb::TMeshBase& mesh, const gomb::cvector<int>& faces);

// Two faces folded back onto each other closer than this lie on each other
// within rounding: no crossing shows, but moving the part (whose coordinates
// round again) can tip one through the other. Far below the sharpest crease a
// sound part keeps (a rim squashed to a hundredth of its depth meets at about
// half a degree, 0.008).
constexpr double kFlatFold = 1e-4;

} // namespace facefolds
