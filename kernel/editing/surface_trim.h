#pragma once
// Trimming a mesh by a closed spline drawn on its surface. Seen from the side to
// which a face's normal points, the inside of the curve lies on the left of its
// direction of travel. All entry points are members of gomb::TMeshBase and work on
// the mesh they are called on, which they change only by refreshing its edge
// lengths. The point list and the records are described in trim_records.h.
//
// SurfaceTrim(spline, vertFlags, faceFlags, edgeCut, points, newFaces)
//   Reports the division and changes no mesh. points: the point list. vertFlags:
//   one flag per point, 1 inside or -1 outside; every corner of a crossed face and
//   every curve point count as inside. faceFlags: per face 1 inside, -1 outside, 0
//   crossed. edgeCut: per edge, the curve crosses it. newFaces: the triangles of
//   the inside parts of the crossed faces. Pass the flag lists empty.
// SurfaceTrim(spline, out)
//   *out becomes the inside part: the inside faces, then the triangles of the
//   crossed faces, vertices numbered in order of first use; each face's source
//   face is set; normals and edges are built.
// SurfaceTrim(splines, out, type)
//   Trims by every closed spline in turn and keeps, for each, the side with more
//   uncut faces. Control points lying on an edge of their face are first moved
//   into it and each spline is refitted with `type`, so the splines stay changed.
//   A spline that is not closed, has not one face per control point, or cannot be
//   refitted or realised as surface lines is skipped; the rest still trim.
//
// DivideByClose3DSpline(spline, vertSide, faceSide, edgeCut)
//   The sides alone: vertSide 1 inside, -1 outside, 0 unreached; faceSide (the
//   reverse sense) 1 outside, -1 inside, 0 crossed or undecided; edgeCut as above.
//   Refreshes the mean edge length.
//
// All of them return false, with the flag and point outputs empty and no mesh
// changed, for a spline that is not closed, for surface lines whose faces or edges
// do not exist in this mesh (a spline kept from an older state of it), and for a
// curve that crosses a boundary edge, where no side is defined. The closed-mode
// test leaves the outputs as they were.
//
// The steps are public as well, for the tests and for callers that record the
// curve themselves: SetCutFaceInfoByCloseFitSpline records the curve points in
// the faces (false at a boundary edge), CheckXVertBelongInByCloseFitSpline
// classifies the vertices on both sides of each crossed edge and floods the
// classification across uncut edges; the polygon steps are in cut_polygons.h.
#include "kernel/editing/trim_records.h"
#include "kernel/mesh/mesh_base.h"
