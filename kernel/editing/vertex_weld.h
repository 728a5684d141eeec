#pragma once
// Welding of coincident vertices, as the mesh merges do it.
//
// For k from 0 upwards, a vertex k that may absorb others and has not been
// absorbed itself absorbs every later vertex i that may be absorbed, has not been
// absorbed yet, and whose x, y and z each differ from those of k by at most
// `tolerance` (inclusive, in double precision). A cluster thus collapses onto its
// lowest index, an absorbed vertex never absorbs, and the test is always made
// against the absorbing vertex, never along a chain.
//
// The result is exactly that greedy choice, found through a hash grid of cells
// twice the tolerance wide, so the cost grows with the vertex count and not with
// its square.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {

// target[i] becomes the vertex that absorbs i, or -1 when i stays. The flag lists
// have one entry per position (nonzero: allowed). A vertex with a coordinate that
// is not finite never welds.
void WeldVertices(const cvector<Pnt3>& pos, const cvector<char>& mayAbsorb, const cvector<char>& mayBeAbsorbed,
                  double tolerance, cvector<int>& target);

} // namespace gomb
