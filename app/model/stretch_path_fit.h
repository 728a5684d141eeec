#pragma once
// A stretch leaves its path on the part, drawn in red over the piece it grew.
// A later edit (a cut, a trim, a deformation) can take that piece away or move
// its tip; the path would then hang in the air beside the part.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
class XToyModel;
template <typename T>
class cvector;
}

namespace stretchpath {

// The path still lies on the mesh: its far end and its apex (the point
// farthest from the line through its ends, the tip of the piece it grew)
// within one mean edge length of its surface.
bool TipOnSurface(const gomb::TMeshBase& mesh, const gomb::cvector<gomb::Pnt3>& path);

// Empties the path of every part whose tip no longer lies on it.
void DropStrayPaths(gomb::XToyModel& model);

} // namespace stretchpath
