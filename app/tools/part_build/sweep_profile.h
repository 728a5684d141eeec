#pragma once
// The point spacing of the profiles that bodies of revolution and pipes are
// swept along: evenly spaced points along a polyline, with the rule that keeps
// its last point, and the halving of long segments before the spacing.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace sweepprofile {

// Points every step of arc length along pts: pts[0] first, then each point where
// the length walked reaches another step. remainder receives the length walked
// past the last placed point. Empty for an empty list; pts[0] alone when step is
// not positive.
gomb::cvector<gomb::Pnt3> PlaceAtArcLength(const gomb::cvector<gomb::Pnt3>& pts, double step, double& remainder);

// The profile of a body of revolution: the points every step along pts, ending on
// pts' last point. When less than 0.2 step was walked past the last placed point,
// that point moves onto the end (a stub would make a crowded ring); otherwise the
// end is appended. The first point is never replaced.
gomb::cvector<gomb::Pnt3> RevolveProfile(const gomb::cvector<gomb::Pnt3>& pts, double step);

// The centre line of a pipe: the points every step along pts, ending on pts' last
// point, which replaces the last placed point when the two are closer than
// endGap and is appended otherwise. The first point is never replaced.
gomb::cvector<gomb::Pnt3> PipeCentreLine(const gomb::cvector<gomb::Pnt3>& pts, double step, double endGap);

// pts with every segment longer than maxLength halved, and the halves again,
// until none is longer: a segment of length L becomes 2^k equal pieces, k the
// least with L / 2^k <= maxLength (at most 16). pts unchanged when maxLength is not positive.
gomb::cvector<gomb::Pnt3> HalveLongSegments(const gomb::cvector<gomb::Pnt3>& pts, double maxLength);

} // namespace sweepprofile
