#pragma once
// The layout that revolved and pipe meshes share: a tube of rings closed by a
// tip at each end.
//
// With s points per ring and r rings the mesh has s × r + 2 vertices: vertex 0
// is the start tip, ring i holds vertices 1 + i × s … i × s + s, the last vertex
// (s × r + 1) is the end tip. The 2 × s × r faces, in this order, with
// R(i, k) = 1 + i × s + (k mod s):
//   start fan (0, R(0, k), R(0, k + 1)) for k = 0 … s − 1;
//   bands (R(i, k), R(i + 1, k), R(i, k + 1)) and (R(i, k + 1), R(i + 1, k),
//   R(i + 1, k + 1)) for i = 0 … r − 2, k = 0 … s − 1;
//   end fan (R(r − 1, k), s × r + 1, R(r − 1, k + 1)) for k = 0 … s − 1.
// The corner order is the same across the whole mesh: when each ring turns
// right-handed about the direction from the end tip towards the start tip, the
// faces point outwards.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

// Builders treat points closer than this as one.
constexpr double kRingTubeSamePoint = 0.001;

// The points without those that lie within kRingTubeSamePoint of the point kept
// before them: two rings on one point would be joined by faces without area.
gomb::cvector<gomb::Pnt3> WithoutRepeatedPoints(const gomb::cvector<gomb::Pnt3>& points);

// Appends the faces of that layout to mesh (whose vertices are already there),
// then builds its adjacency and normals. Nothing for s < 3 or r < 1.
void AddRingTubeFaces(gomb::TMeshBase& mesh, int ringSize, int rings);
