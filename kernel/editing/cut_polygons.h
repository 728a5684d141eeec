#pragma once
// The inside parts of the faces that a closed surface curve crosses, as polygons
// of point indices, and their triangles (members of gomb::TMeshBase; records in
// trim_records.h).
//
// GetPolygonByCloseFitSpline: for every crossed face, inside polygons built from
//   its inside corners (GetPolygonIncludeVertex, repeated until every corner is
//   used or on the mesh's boundary, at most 11 runs), then at most one polygon
//   bounded by the curve and the face's edges alone (GetPolygonExcludeVertex).
//   Parts holding an outside corner are not built. Polygons are appended.
// GetPolygonIncludeVertex: one run from the first unused inside corner: the walk
//   follows the face's boundary to a crossing, the curve through the face to its
//   exit crossing, turns left along the exit edge to the next crossing or corner
//   and goes on. A run that cannot close within 10 legs of 10 scans returns false
//   and drops its polygon; the points it marked stay marked.
// GetPolygonExcludeVertex: from the crossings the runs left unused, a region
//   entered and left through the same edge or between two passes of the curve.
// TrigulationByCloseFitSpline: ear clipping of each polygon against its face's
//   normal, appended to newFaces. A polygon of fewer than 3 points is skipped;
//   every other polygon of n points gives n - 2 triangles (where no ear is found,
//   the polygon is turned to run counter-clockwise about the normal, then its most
//   convex corner is clipped). A quadrilateral whose corners all fail the ear test
//   is clipped at its fourth corner tried. Returns true.
#include "kernel/editing/trim_records.h"
#include "kernel/mesh/mesh_base.h"
