#pragma once
// Easing the vertices along a seam where two meshes were joined, so the band's
// triangles even out without changing the shape or volume of the union.
#include <vector>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// The vertex at the other end of edge e from vertex v.
int OtherEnd(const TMeshBase& m, int e, int v);

// Thirty passes that move each selected vertex a twentieth of the way towards the
// mean of its neighbours, in vertex order and in place, so a vertex sees the moves
// already made in the same pass. Only the part of the move along the surface is
// made (the move less its component along the vertex's normal, the sum of its
// faces' normals), so the surface slides within itself instead of shrinking, and
// the vertices standing on one of the `pinned` points (the crossing curve, where
// the two surfaces meet in a crease) stay. `selected` holds one flag per vertex.
void RelaxSelected(TMeshBase& m, const std::vector<char>& selected, const cvector<Pnt3>& pinned);

} // namespace editing
} // namespace gomb
