#pragma once
// Normals after a move of a few vertices, worked out around them alone. A drag
// that moves a small region of a big mesh at every move spent a good part of
// each move on the normals of the rest of it.
#include <vector>

namespace gomb {
class TMeshBase;

// m.ComputeNormals(all, normalise) after only the vertices flagged in `moved`
// (one flag per vertex) moved, when before they did the normals were those
// m.ComputeNormals(all, normalise) left: the same normals, computed for the
// faces of those vertices and those faces' corners (summed in the order
// ComputeNormals sums them). A face with a corner the mesh lacks makes it the
// whole pass.
void ComputeMovedNormals(TMeshBase& m, const std::vector<char>& moved, bool all, bool normalise);

} // namespace gomb
