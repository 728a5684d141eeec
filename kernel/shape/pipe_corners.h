#pragma once
// Rounding of the corners of a pipe's centre line, so that a tube can follow an
// L, a V or a hairpin without folding into itself on the inside of the turn.
#include "foundation/cvector.h"
#include "foundation/points.h"

// The line with its sharp corners replaced by arcs of a little more than
// radius, sampled no coarser than the line's mean step. The line is first
// straightened to within a fifth of radius, so that a corner drawn over a few
// points turns at one; two turns too close together for their arcs (the two
// bends of a hairpin) share the edge between them, and their arcs shrink to
// fit. A corner that turns straight back is left sharp. The ends are kept.
// Lines of fewer than three points come back as they are.
gomb::cvector<gomb::Pnt3> RoundPipeCorners(const gomb::cvector<gomb::Pnt3>& line, double radius);
