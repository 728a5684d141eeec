#pragma once
// Decimation of a triangle mesh by shortest-edge collapses (TMeshBase::Simplification
// is the entry point; see mesh_base.h for its contract).
//
// The next edge to collapse and the two ways of finding it: decimation_choice.h.
#include "kernel/editing/decimation_choice.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

// Simplification with a chosen way of finding the next edge: out becomes the
// decimated copy of in (in is not changed). Returns what Simplification returns.
// Only Simplification also sets the result's mean edge length (to the source's,
// which the decimated copy was measured with).
bool Decimate(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice);

} // namespace editing
} // namespace gomb
