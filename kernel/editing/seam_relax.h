#pragma once
// Easing the vertices along a seam where two meshes were joined, so the join
// shows no crease.
#include <vector>

namespace gomb {
class TMeshBase;

namespace editing {

// The vertex at the other end of edge e from vertex v.
int OtherEnd(const TMeshBase& m, int e, int v);

// Thirty passes that move each selected vertex a twentieth of the way towards the
// mean of its neighbours, in vertex order and in place, so a vertex sees the moves
// already made in the same pass. `selected` holds one flag per vertex.
void RelaxSelected(TMeshBase& m, const std::vector<char>& selected);

} // namespace editing
} // namespace gomb
