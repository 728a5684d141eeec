#pragma once
// Rounds of the two list smoothers of a mesh, run on compact copies of its
// arrays.
//
// SmoothingRounds(mesh, verts, rounds, divisor) gives exactly the positions that
// `rounds` times
//     mesh.SmoothenMeshNew(verts, 1, divisor, 0.0);
//     mesh.SmoothenMeshByEvenFilter(verts, 1, divisor, 0.0);
// give, the same arithmetic in the same order, but reads positions, corners and
// neighbours from small flat arrays built once instead of from the mesh's
// records on every pass, and works out only what the passes read between them
// (face normals once per round, no vertex normals until the end).
//
// On return the mesh holds the smoothed positions, face and vertex normals as
// ComputeNormals(false, true) leaves them, and the mean edge length the last
// normal-filter pass took: the mesh is left exactly as the two calls leave it.
// An empty list, or one longer than the mesh's vertex count, changes nothing,
// as it does for the smoothers. A mesh whose records refer outside its arrays
// is smoothed by the member functions themselves.
//
// With noFolds every step is shortened by halves, or skipped, so that none of
// the moved vertex's faces turns over: where faces are far smaller than the
// mean edge (the tip of a narrow part), the capped steps are not small enough
// to keep them the right way round. The positions then differ from the member
// functions' wherever a step was cut (a mesh whose records refer outside its
// arrays is smoothed without the guard).
//
// With Normals::LeftAsTheyWere the normals are not worked out at the end (a
// mesh left to the member functions still gets theirs): for a caller that
// moves the positions again before it reads a normal.
#include "foundation/cvector.h"

namespace gomb {
class TMeshBase;

namespace editing {

enum class Normals { WorkedOut, LeftAsTheyWere };

void SmoothingRounds(TMeshBase& mesh, const cvector<int>& verts, int rounds, double divisor, bool noFolds = false,
                     Normals normals = Normals::WorkedOut);

} // namespace editing
} // namespace gomb
