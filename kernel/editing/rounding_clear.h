#pragma once
// Whether a mesh stays clear of itself once its coordinates are rounded again,
// as they are when a user moves a finished part far off or scales it: two
// faces that share no corner but lie within rounding of each other cross
// nothing where they are made and cross once the part is moved. Faces about
// the two ends of a needle's short side lie that near by their nature, as far
// apart as that side, give or take its angles; an edit that lays them almost
// onto each other, far nearer than the side, makes a part that breaks when
// moved.
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// How near two faces may lie, as a share of the part's size, and still be
// told apart wherever the part is placed: a part moved ten million times its
// size from the origin rounds its coordinates by about a billionth of its size.
constexpr double kRoundingShare = 1e-8;

// Where the nearest corners of two faces lie closer than that (a needle's
// short side), the faces keep at least this share of the corners' distance.
constexpr double kNeedleShare = 1e-3;

// kRoundingShare of the diagonal of the mesh's box.
double RoundingDistance(const TMeshBase& m);

// The share of the rounding distance a new face must stand across its
// longest side: placed that far off, each corner rounds by up to about a
// fifth of the rounding distance, so the height can change by two fifths.
constexpr double kStandingShare = 0.4;

// The height of triangle t across its longest side (twice its area over that
// side): how far rounding must move a corner to lay it flat or turn it over.
double HeightAcrossLongest(const Pnt3* t);

// Triangles s and t, sharing no corner, lie nearer than `near` and nearer
// than kNeedleShare of the distance between their nearest corners.
bool TooNear(const Pnt3* s, const Pnt3* t, double near);

// No face with a corner flagged in `flags` (one a vertex; every face when
// empty) lies nearer than `near` to a face it shares no corner with, unless
// their nearest corners are nearer still and the faces keep kNeedleShare of
// that distance. Faces with a corner outside the mesh fail.
bool ClearBeyondRounding(const TMeshBase& m, double near, const std::vector<char>& flags = {});

} // namespace editing
} // namespace gomb
