#pragma once
// Pencil lines laid again onto a mesh whose faces were remade (a cut, a trim, a
// merge, a refinement, a rebuild): each point goes to the nearest point of the
// new surface, and points whose surface went away are dropped. Lines on a mesh
// whose faces stayed the same but moved are seated by their barycentric
// coordinates instead (TMesh::SeatPencilPoints).
#include "foundation/cvector.h"
#include "kernel/mesh/freehand_line.h"

namespace gomb {

class TMeshBase;

// The point of triangle abc nearest p, as barycentric coordinates.
Pnt3 NearestInTriangle(const Pnt3& p, const Pnt3& a, const Pnt3& b, const Pnt3& c);

// The distance within which a point counts as still on a remade surface: a
// quarter of the mean edge length of mesh (0 for a mesh without faces).
double PencilCarryReach(const TMeshBase& mesh);

// The lines laid onto mesh: every point that lies within reach of a face of
// mesh takes the nearest point of the nearest such face, that face, its
// barycentric coordinates and the flat point they give, and no crossed edge
// (-1). A line is broken where points are dropped; pieces of fewer than two
// points are dropped. Lines with lists of unequal lengths are read only as far
// as their surface points and faces go together.
cvector<FreehandLine> CarryPencilLines(const cvector<FreehandLine>& lines, const TMeshBase& mesh, double reach);

// Appends to into every line of more that is not already there: a line whose
// every point lies within reach of a point of into is.
void AddMissingPencilLines(cvector<FreehandLine>& into, const cvector<FreehandLine>& more, double reach);

} // namespace gomb
