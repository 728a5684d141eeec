#pragma once
// The checks a union's result must pass before it replaces a part: the seam is
// built from rounded crossing points, so the result is
// judged from its corners and positions alone, never trusted from the way it was
// made.
#include <vector>

namespace gomb {
class TMeshBase;

namespace editing {

// Every edge (taken from the corner lists, not the edge table) lies in exactly
// two faces that run along it in opposite directions, the faces around every
// vertex form one fan, and no face has two equal corners or zero area.
bool IsClosedOrientedSurface(const TMeshBase& m);
// The same, faces of zero area allowed: a closed part whose faces are not all
// sound, as a part with a sliver flat within rounding is.
bool IsClosedOrientedTopology(const TMeshBase& m);

// Faces f and g (different) overlap beyond the corners they share, or two
// neighbours across an edge fold flat onto each other. Exact.
bool FacesClash(const TMeshBase& m, int f, int g);

// No face with a corner flagged in `nearSeam` (one flag per vertex) crosses or
// touches another face that it does not share a corner with, and no two faces
// sharing one corner overlap beyond it. Decided with exact orientation tests, so
// faces that meet a crossing curve's rounded points only along it pass.
bool SeamCrossesNothing(const TMeshBase& m, const std::vector<char>& nearSeam);

// The volume the faces enclose (positive when they face outward).
double EnclosedVolume(const TMeshBase& m);

// The whole check of a union of closed meshes a and b: a closed oriented
// surface, nothing crossing near the seam, and a volume no smaller than the
// larger input's and no larger than both together (1 % slack for the seam's
// facets), which a union that kept a wrong side or lost a piece misses.
bool IsSoundUnion(const TMeshBase& out, const std::vector<char>& nearSeam, double volumeA, double volumeB);

} // namespace editing
} // namespace gomb
