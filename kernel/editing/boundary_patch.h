#pragma once
// MakeMeshPatchWithMeshBoundAndLoop(mesh, loop, patch)
//   Closes the gap between a mesh's open rim and a closed loop (first point
//   repeated at the end) lying near it: the rim whose barycentre is nearest the
//   loop's, within `reach` times the mesh's mean edge length, is taken against the way
//   the mesh's faces run along it, `loop` is reversed in place when its winding
//   disagrees, and `patch` (expected empty) becomes the two-loop band between them
//   (MakeMeshPatchWith2Loops), ready to be merged with the mesh. Computes the
//   mesh's mean edge length, boundary flags and loops. False, patch untouched,
//   without such a rim or when the band cannot be built.
//   The trim's rim runs along its loop, so twice the edge length is ample; the
//   union's rims lie a ring or two of faces off a slanting curve and need more.
// GetLoopNormal lives in kernel/geometry/loop_normal.h.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/geometry/loop_normal.h"
#include "kernel/mesh/mesh_base.h"

bool MakeMeshPatchWithMeshBoundAndLoop(gomb::TMeshBase& mesh, gomb::cvector<gomb::Pnt3>& loop,
    gomb::TMeshBase& patch, double reach = 2.0);
