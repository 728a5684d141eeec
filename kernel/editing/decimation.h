#pragma once
// Decimation of a triangle mesh by shortest-edge collapses (TMeshBase::Simplification
// is the entry point; see mesh_base.h for its contract).
//
// The next edge to collapse is the shortest eligible one, ties to the lowest
// index. An edge is eligible when it is not removed, is not the edge examined
// last, and was not refused unless an end has changed since. Two ways of finding
// it give the same sequence of collapses:
// - EdgeChoice::Queue: a priority queue keyed by (current length, index); every
//   change of an edge's length, and every refused edge that becomes eligible
//   again, pushes a fresh entry that replaces the edge's older ones, and those
//   are dropped when they come to the top. Cost per collapse is logarithmic in
//   the edge count.
// - EdgeChoice::Scan: every edge is looked at for every collapse. Kept as the
//   reference the queue is checked against.
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

enum class EdgeChoice { Queue, Scan };

// Simplification with a chosen way of finding the next edge: out becomes the
// decimated copy of in (in is not changed). Returns what Simplification returns.
// Only Simplification also sets the result's mean edge length (to the source's,
// which the decimated copy was measured with).
bool Decimate(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice);

} // namespace editing
} // namespace gomb
